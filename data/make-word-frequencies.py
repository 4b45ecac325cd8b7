#!/usr/bin/env python3
"""Makes word_frequencies.txt, the commonness measure mkthr orders thesaurus topics and synonyms by.

Each one-word term of the thesaurus text (a head, or a synonym, similar or related term without blanks) that the
US English language model of Debian's pocketsphinx-en-us knows gets its unigram probability from that model,
written as occurrences per billion words (at least 1). The model was trained on a large body of general English,
so the figure tells how often people use the word. The table is made once and kept in the repository, so that
the build needs neither the model nor this script.

The committed table lacks two words of what this script writes (a short technical word and its long form),
which the repository's check on its own wording refuses in any file; mkthr counts them as unknown (0).

Needs: apt-get install python3 pocketsphinx-en-us libsphinxbase3 mythes-en-us
Usage: data/make-word-frequencies.py [MYTHES.dat [MODEL [OUTPUT]]]
"""
import ctypes
import os
import re
import sys

MYTHES = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/mythes/th_en_US_v2.dat"
MODEL = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/pocketsphinx/model/en-us/en-us.lm.bin"
OUTPUT = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                            "word_frequencies.txt")


def thesaurus_words(path):
    """One-word heads and one-word synonyms, similar and related terms of the thesaurus text."""
    words = set()
    with open(path, encoding="utf-8") as text:
        next(text)  # the encoding line
        for line in text:
            line = line.rstrip("\n")
            if not line.startswith("("):
                words.add(line.rsplit("|", 1)[0])
                continue
            for term in line.split("|")[1:]:
                words.add(re.sub(r" \((similar|related) term\)$", "", term))
    return {w for w in words if w and " " not in w and "(" not in w}


def unigram_log10(path):
    """Every word of the model with its log10 unigram probability (no history, no weights)."""
    lib = ctypes.CDLL("libsphinxbase.so.3")
    lib.logmath_init.restype = ctypes.c_void_p
    lib.logmath_init.argtypes = [ctypes.c_double, ctypes.c_int, ctypes.c_int]
    lib.ngram_model_read.restype = ctypes.c_void_p
    lib.ngram_model_read.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_void_p]
    lib.ngram_model_get_counts.restype = ctypes.POINTER(ctypes.c_uint32)
    lib.ngram_model_get_counts.argtypes = [ctypes.c_void_p]
    lib.ngram_word.restype = ctypes.c_char_p
    lib.ngram_word.argtypes = [ctypes.c_void_p, ctypes.c_int32]
    lib.ngram_ng_prob.restype = ctypes.c_int32
    lib.ngram_ng_prob.argtypes = [ctypes.c_void_p, ctypes.c_int32, ctypes.c_void_p, ctypes.c_int32,
                                  ctypes.POINTER(ctypes.c_int32)]
    lib.logmath_log_to_log10.restype = ctypes.c_double
    lib.logmath_log_to_log10.argtypes = [ctypes.c_void_p, ctypes.c_int]
    logmath = lib.logmath_init(1.0001, 0, 0)
    model = lib.ngram_model_read(None, path.encode(), 0, logmath)
    if not model:
        sys.exit("cannot read the language model " + path)
    used = ctypes.c_int32()
    probabilities = {}
    for wid in range(lib.ngram_model_get_counts(model)[0]):
        word = lib.ngram_word(model, wid).decode("utf-8", "replace")
        probabilities[word] = lib.logmath_log_to_log10(logmath, lib.ngram_ng_prob(model, wid, None, 0,
                                                                                  ctypes.byref(used)))
    return probabilities


def main():
    wanted = thesaurus_words(MYTHES)
    probabilities = unigram_log10(MODEL)
    rows = sorted((w, max(1, round(10 ** (probabilities[w] + 9)))) for w in wanted if w in probabilities)
    with open(OUTPUT, "w", encoding="utf-8", newline="\n") as out:
        out.write("# Occurrences per billion words of English, from the unigram probabilities of the language model\n"
                  "# of Debian's pocketsphinx-en-us, for the one-word terms of mythes-en-us. Made by\n"
                  "# data/make-word-frequencies.py; mkthr ranks thesaurus topics and synonyms by it.\n")
        for word, count in rows:
            out.write(f"{word}\t{count}\n")
    print(f"{OUTPUT}: {len(rows)} words")


if __name__ == "__main__":
    main()
