// mkthr: makes the thesaurus file from a mythes data file, keeping the most common one-word topics as graded
// word lists rank them (english-words.NN and american-words.NN of a SCOWL folder, NN the rank), words of one
// rank by a word frequency table; the synonyms of each topic come by meaning, then by that frequency.
//   mkthr [--max N] --ranks FOLDER --frequencies FILE MYTHES.dat OUTPUT.thr
#include "tools/mkthr/ThrWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

namespace {

// Exit status 2 for usage, apart from 1 for a failed build and 0 for success.
int Usage() {
    std::cerr << "usage: mkthr [--max N] --ranks FOLDER --frequencies FILE MYTHES.dat OUTPUT.thr\n"
                 "  --max N              at most N topics (default and most the format can link: 13107)\n"
                 "  --ranks FOLDER       graded word lists english-words.NN and american-words.NN, NN the rank\n"
                 "  --frequencies FILE   \"word<TAB>frequency\" lines: how common each word is\n";
    return 2;
}

std::string ReadFile(const std::string& Name) {
    // Binary mode keeps CR characters; the parsers strip them themselves.
    std::ifstream in(Name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + Name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv) {
    std::string ranksFolder, frequencies, input, output;
    // 13107 entries fit the 16-bit links: the last entry, 13106, has links up to 13106*5+4 =
    // 65534, while entry 13107's list links would be 65536 and above.
    size_t max = 13107;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--max" && i + 1 < argc) {
            max = std::stoul(argv[++i]);
        } else if (arg == "--ranks" && i + 1 < argc) {
            ranksFolder = argv[++i];
        } else if (arg == "--frequencies" && i + 1 < argc) {
            frequencies = argv[++i];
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
    if (input.empty() || output.empty() || ranksFolder.empty() || frequencies.empty()) return Usage();

    try {
        thr::TCommonness commonness;
        std::map<string, int>& ranks = commonness.Ranks;
        // The whole file name must match: english-words.35 gives rank 35, while
        // english-words.35.txt is skipped.
        const std::regex graded(R"((english|american)-words\.([0-9]+))");
        size_t lists = 0;
        for (const auto& f : std::filesystem::directory_iterator(ranksFolder)) {
            std::smatch m;
            const std::string name = f.path().filename().string();
            if (!std::regex_match(name, m, graded)) continue;
            // Directory order does not matter, since AddRankedWords keeps the lowest rank of a
            // word.
            thr::AddRankedWords(ReadFile(f.path().string()), std::stoi(m[2].str()), ranks);
            ++lists;
        }
        if (lists == 0) throw std::runtime_error("no graded word lists in " + ranksFolder);
        thr::AddFrequencies(ReadFile(frequencies), commonness.Frequencies);

        thr::TSourceStats source;
        const auto candidates = thr::ReadMythes(ReadFile(input), source);
        // All ranks and frequencies are loaded before SelectTopics, which orders heads and
        // synonyms by them.
        const std::vector<thr::TTopic> topics = thr::SelectTopics(candidates, commonness, max);
        const std::string banner = "VELMIC thesaurus: the " + std::to_string(topics.size()) +
                                   " most common one-word topics of " +
                                   std::filesystem::path(input).filename().string() +
                                   " by word grade and frequency; synonyms and well-known similar words, main "
                                   "meanings first";
        thr::TStats stats;
        const std::string file = thr::BuildThesaurus(topics, banner, stats);

        // Writes a temporary file first, so the output name is given the file only after it has
        // been written in full.
        const std::string temporary = output + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(file.data(), static_cast<std::streamsize>(file.size()));
            // flush reports a failed write, and also a failed open, since writing to an unopened
            // stream sets its error state.
            if (!out.flush()) throw std::runtime_error("cannot write " + temporary);
        }
        if (std::rename(temporary.c_str(), output.c_str()) != 0)
            throw std::runtime_error("cannot write " + output);

        std::cout << "mkthr: " << output << ": " << stats.Topics << " topics, " << stats.Words << " words, "
                  << stats.Nodes << " nodes, " << stats.Bytes << " bytes (from " << source.Entries
                  << " entries: " << source.Topics << " one-word heads, " << ranks.size()
                  << " ranked words in " << lists << " lists, " << commonness.Frequencies.size()
                  << " word frequencies; dropped " << source.Dropped << " generic terms and antonyms, " << source.NotOneWord << " of several words, "
                  << source.Unrepresentable << " not in Windows-1252)\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "mkthr: " << e.what() << "\n";
        return 1;
    }
}
