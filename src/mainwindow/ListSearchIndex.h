#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The folded search texts of the list's items, kept while the vault is open so that a search
// keystroke scans memory instead of decrypting every item again. All texts live in one
// buffer (UTF-8, each field ended by a zero byte) that is wiped whenever bytes leave it: an
// entry's removal, a compaction, clear() and destruction.
//
// Folding makes the comparison case- and diacritic-insensitive: decomposed, without the
// combining marks, case-folded.
class ListSearchIndex
{
public:
    ListSearchIndex() = default;
    ~ListSearchIndex();
    ListSearchIndex(const ListSearchIndex &) = delete;
    ListSearchIndex &operator=(const ListSearchIndex &) = delete;

    // `text` folded, in UTF-8; zero characters are left out.
    static std::string fold(QStringView text);
    static void appendFolded(std::string &out, QStringView text);

    // Adds an entry of the given fields and answers its id.
    std::uint32_t addEntry(const std::vector<QString> &fields);
    // Wipes and forgets an entry; its id may be given out again.
    void removeEntry(std::uint32_t id);
    // Wipes and forgets everything, giving all its memory back.
    void clear();

    // Sets matches[id] to 1 for every live entry with a field that contains `needle` (a
    // folded text) and to 0 for the others; `matches` gets one element per id.
    void findEntries(std::string_view needle, std::vector<std::uint8_t> &matches) const;

    std::uint32_t entryCount() const { return _liveEntries; }
    // The whole buffer, for measuring a scan against the index's own.
    std::string_view text() const { return {_buffer.data(), _size}; }

private:
    struct Entry
    {
        std::uint32_t offset = 0;
        std::uint32_t length = 0; // 0: unused id
    };
    void reserve(std::size_t more);
    void compact();
    void wipeBuffer();

    std::vector<char> _buffer; // wiped before it is freed or moved
    std::size_t _size = 0;
    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _freeIDs;
    // (offset, id) of the entries in buffer order; removed ones stay until a compaction.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> _byOffset;
    std::uint32_t _liveEntries = 0;
    std::size_t _deadBytes = 0;
};
