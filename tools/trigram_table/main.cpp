// Builds the letter-trigram table of the password generator from a word list.
//
//   trigram_table WORDLIST OUTPUT.h
//
// Every word made only of the lower-case letters a-z counts once (capitalised names,
// possessives and words with accents are left out); each run of three consecutive letters
// in it adds one to its trigram. The output is a C++ header holding the 26 x 26 x 26
// counts in index order [first][second][third].
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: trigram_table WORDLIST OUTPUT.h\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "trigram_table: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::array<std::uint64_t, 26 * 26 * 26> counts{};
    std::uint64_t words = 0;
    std::string word;
    while (std::getline(in, word)) {
        if (!word.empty() && word.back() == '\r')
            word.pop_back();
        bool letters = !word.empty();
        for (char c : word)
            letters = letters && c >= 'a' && c <= 'z';
        if (!letters)
            continue;
        ++words;
        for (std::size_t i = 0; i + 3 <= word.size(); ++i)
            ++counts[676 * (word[i] - 'a') + 26 * (word[i + 1] - 'a') + (word[i + 2] - 'a')];
    }
    std::uint64_t total = 0;
    for (std::uint64_t c : counts)
        total += c;
    if (total == 0 || total > 0xFFFFFFFFu) {
        std::cerr << "trigram_table: the counts must sum to between 1 and 2^32 - 1\n";
        return 1;
    }

    std::ofstream out(argv[2], std::ios::trunc);
    out << "#pragma once\n\n"
           "// Letter-trigram counts of English words for the pronounceable passwords of\n"
           "// TLPasswordGen, made by tools/trigram_table from Debian's wamerican word list\n"
           "// (" << words << " words of the letters a-z). Do not edit: rebuild it with\n"
           "//   cmake --build build --target trigram_table_source\n"
           "// Index 676 * i + 26 * j + k holds the count of the trigram of letters i, j, k (a = 0).\n\n"
           "#include <array>\n#include <cstdint>\n\n"
           "namespace TLPasswordGenTrigrams {\n\n"
           "inline constexpr std::array<std::uint32_t, 26 * 26 * 26> counts = {\n";
    for (int ij = 0; ij < 676; ++ij) {
        out << "    /* " << char('a' + ij / 26) << char('a' + ij % 26) << " */";
        for (int k = 0; k < 26; ++k)
            out << ' ' << counts[26 * ij + k] << ',';
        out << '\n';
    }
    out << "};\n\n} // namespace TLPasswordGenTrigrams\n";
    out.close();
    if (!out) {
        std::cerr << "trigram_table: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
