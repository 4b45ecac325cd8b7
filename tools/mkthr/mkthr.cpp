// mkthr: makes the thesaurus file from a mythes data file, keeping the most common one-word topics as graded
// word lists rank them (english-words.NN and american-words.NN of a SCOWL folder, NN the rank).
//   mkthr [--max N] --ranks FOLDER MYTHES.dat OUTPUT.thr
#include "tools/mkthr/ThrWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

namespace {

int Usage() {
    std::cerr << "usage: mkthr [--max N] --ranks FOLDER MYTHES.dat OUTPUT.thr\n"
                 "  --max N         at most N topics (default and most the format can link: 13107)\n"
                 "  --ranks FOLDER  graded word lists english-words.NN and american-words.NN, NN the rank\n";
    return 2;
}

std::string ReadFile(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + Name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv) {
    std::string ranksFolder, input, output;
    size_t max = 13107;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--max" && i + 1 < argc) {
            max = std::stoul(argv[++i]);
        } else if (arg == "--ranks" && i + 1 < argc) {
            ranksFolder = argv[++i];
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
    if (input.empty() || output.empty() || ranksFolder.empty()) return Usage();

    try {
        std::map<string, int> ranks;
        const std::regex graded(R"((english|american)-words\.([0-9]+))");
        size_t lists = 0;
        for (const auto& f : std::filesystem::directory_iterator(ranksFolder)) {
            std::smatch m;
            const std::string name = f.path().filename().string();
            if (!std::regex_match(name, m, graded)) continue;
            thr::AddRankedWords(ReadFile(f.path().string()), std::stoi(m[2].str()), ranks);
            ++lists;
        }
        if (lists == 0) throw std::runtime_error("no graded word lists in " + ranksFolder);

        thr::TSourceStats source;
        const auto candidates = thr::ReadMythes(ReadFile(input), source);
        const std::vector<thr::TTopic> topics = thr::SelectTopics(candidates, ranks, max);
        const std::string banner = "VELMIC thesaurus: the " + std::to_string(topics.size()) +
                                   " most common one-word topics of " +
                                   std::filesystem::path(input).filename().string() + ", plain synonyms only";
        thr::TStats stats;
        const std::string file = thr::BuildThesaurus(topics, banner, stats);

        const std::string temporary = output + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(file.data(), static_cast<std::streamsize>(file.size()));
            if (!out.flush()) throw std::runtime_error("cannot write " + temporary);
        }
        if (std::rename(temporary.c_str(), output.c_str()) != 0)
            throw std::runtime_error("cannot write " + output);

        std::cout << "mkthr: " << output << ": " << stats.Topics << " topics, " << stats.Words << " words, "
                  << stats.Nodes << " nodes, " << stats.Bytes << " bytes (from " << source.Entries
                  << " entries: " << source.Topics << " one-word topics, " << ranks.size()
                  << " ranked words in " << lists << " lists; dropped " << source.Dropped
                  << " annotated synonyms, " << source.NotOneWord << " of several words, "
                  << source.Unrepresentable << " not in Windows-1252)\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "mkthr: " << e.what() << "\n";
        return 1;
    }
}
