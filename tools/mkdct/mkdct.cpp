// mkdct: compiles a word list (one word a line, UTF-8 or Windows-1252) into a main dictionary file.
//   mkdct [--title TEXT] [--alphabet LETTERS] [--no-possessives] WORDLIST OUTPUT.dct
#include "tools/mkdct/DctWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

// Exit status 2 for a bad command line, 1 for a failed run.
int Usage() {
    std::cerr << "usage: mkdct [--title TEXT] [--alphabet LETTERS] [--no-possessives] WORDLIST OUTPUT.dct\n"
                 "  --title TEXT        display title, cut or blank-padded to 25 bytes\n"
                 "  --alphabet LETTERS  the letters suggestions try, in order (default: the letters of the\n"
                 "                      list, most frequent first, and their other-case partners)\n"
                 "  --no-possessives    leave out words ending in 's\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string title, alphabet, input, output;
    bool haveAlphabet = false, noPossessives = false;
    // The first plain argument is the input and the second the output; a third is refused, as is a
    // --title or --alphabet with no value after it, which falls to the '-' check.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--title" || arg == "--alphabet") && i + 1 < argc) {
            (arg == "--title" ? title : alphabet) = argv[++i];
            // Tells a given alphabet, even an empty one, from none; only none is replaced by
            // FrequencyAlphabet.
            haveAlphabet |= arg == "--alphabet";
        } else if (arg == "--no-possessives") {
            noPossessives = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else if (input.empty()) {
            input = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            return Usage();
        }
    }
    if (input.empty() || output.empty()) return Usage();

    try {
        // Read in binary and whole, so CR bytes and a byte order mark reach ReadWordList
        // untouched.
        std::ifstream in(input, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + input);
        std::ostringstream text;
        text << in.rdbuf();

        dct::TWordListStats stats;
        std::vector<string> words = dct::ReadWordList(text.str(), stats);
        size_t possessives = 0;
        if (noPossessives) {
            // Drops only words longer than "'s" itself that end in it; this runs before the
            // alphabet is derived, so the alphabet counts only the words kept.
            std::erase_if(words, [&](const string& w) {
                const bool drop = w.size() > 2 && w.compare(w.size() - 2, 2, "'s") == 0;
                possessives += drop;
                return drop;
            });
        }
        const string letters = haveAlphabet ? dct::ToAnsi(alphabet) : dct::FrequencyAlphabet(words);
        std::vector<dct::TBlockStats> blocks;
        const std::string file = dct::BuildDct(words, dct::ToAnsi(title), letters, &blocks);

        // Written under a temporary name and then renamed over the output, so a failed write does
        // not leave a partial OUTPUT.dct.
        const std::string temporary = output + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(file.data(), static_cast<std::streamsize>(file.size()));
            // flush returns the stream, whose state also covers errors of the write before it.
            if (!out.flush()) throw std::runtime_error("cannot write " + temporary);
        }
        if (std::rename(temporary.c_str(), output.c_str()) != 0)
            throw std::runtime_error("cannot write " + output);

        // The word count is that of the list actually compiled, after duplicates and possessives
        // were removed; the skip counts come from ReadWordList.
        std::cout << "mkdct: " << output << ": " << words.size() << " words from " << stats.Lines
                  << " lines (" << (stats.Utf8 ? "UTF-8" : "Windows-1252")
                  << " input; skipped: " << stats.Unrepresentable << " not in Windows-1252, "
                  << stats.NotOneWord << " not one word, " << stats.Duplicates << " duplicates, "
                  << possessives << " possessives), " << letters.size() << " letters, " << blocks.size()
                  << " block(s), " << file.size() << " bytes\n";
        for (size_t b = 0; b < blocks.size(); ++b)
            std::cout << "  block " << b + 1 << ": " << blocks[b].Words << " words, " << blocks[b].Nodes
                      << " nodes (" << blocks[b].ListedNodes << " in child lists), "
                      << blocks[b].ChildListSize << " child-list bytes, " << blocks[b].FirstLetters
                      << " first letters\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "mkdct: " << e.what() << '\n';
        return 1;
    }
}
