// dctprobe: looks words up in a main dictionary and prints, for each, whether it is found and its
// suggestions.   dctprobe [--dict FILE.dct] [--max N] WORD...
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"

#include <iostream>

namespace {

// Exit status 2 marks a bad command line; failures of the lookup itself return 1.
int Usage() {
    std::cerr << "usage: dctprobe [--dict FILE.dct] [--max N] WORD...\n"
                 "  --dict FILE.dct  the dictionary (default: data/english.dct of the build folder)\n"
                 "  --max N          MaxSuggestions (default 10)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    string fileName = VL_DEFAULT_DICTIONARY;
    Integer maxSuggestions = 10;
    std::vector<string> words;
    // --dict and --max take the next argument only when one follows; a trailing one, or any other
    // argument starting with --, falls through to the usage message.
    for (int i = 1; i < argc; ++i) {
        const string arg = argv[i];
        if (arg == "--dict" && i + 1 < argc)
            fileName = argv[++i];
        else if (arg == "--max" && i + 1 < argc)
            maxSuggestions = StrToIntDef(argv[++i], -1);
        else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-')
            return Usage();
        else
            words.push_back(Utf8ToAnsi(arg));
    }
    // A --max that is not a number becomes -1 through StrToIntDef and is rejected here along with
    // an empty word list; zero is accepted.
    if (words.empty() || maxSuggestions < 0) return Usage();

    try {
        TDictionary dictionary(fileName);
        if (!dictionary.Open()) {
            std::cerr << "dctprobe: " << fileName << " not found\n";
            return 1;
        }
        dictionary.MaxSuggestions = maxSuggestions;
        for (const string& word : words) {
            const bool found = dictionary.Contains(word);
            TStringList suggestions;
            // Sorted with dupIgnore, so the suggestions print in sorted order and a repeated one
            // appears once.
            suggestions.SetSorted(true);
            suggestions.Duplicates = dupIgnore;
            dictionary.Suggest(word, suggestions);
            // Words were converted to ANSI for the dictionary and are converted back to UTF-8 for
            // the terminal.
            std::cout << AnsiToUtf8(word) << ": " << (found ? "found" : "not found") << "; suggestions:";
            for (Integer i = 0; i < suggestions.Count(); ++i)
                std::cout << (i ? ", " : " ") << AnsiToUtf8(suggestions[i]);
            std::cout << (suggestions.Count() ? "\n" : " none\n");
        }
        return 0;
    } catch (const Exception& e) {
        std::cerr << "dctprobe: " << fileName << ": " << e.Message() << '\n';
        return 1;
    }
}
