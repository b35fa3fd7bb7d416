/*
 * Keeps the folded texts of the items end to end in one buffer and answers a search with one pass
 * over it. addEntry folds and appends, removeEntry wipes the bytes in place and leaves a gap, and
 * compact closes the gaps once they outweigh the live text. Ids index _entries and stay valid when
 * text moves, while _byOffset lists entries by position so that findEntries can turn a hit into an
 * id. A needle must go through fold first to match the stored form.
 */
#include "mainwindow/ListSearchIndex.h"

#include "vault/Burn.h"
#include "vault/BurnText.h"

#include <algorithm>
#include <cstring>

ListSearchIndex::~ListSearchIndex()
{
    wipeBuffer();
}

namespace {

// Makes room for `more` bytes in `out`, wiping the buffer it leaves when it must grow.
void reserveWiping(std::string &out, std::size_t more)
{
    if (out.size() + more <= out.capacity())
        return;
    // A std::string growing by itself would free its old block unwiped, so the appends to folded
    // text call this first. Doubling keeps the one-byte appends cheap.
    std::string grown;
    grown.reserve(std::max(out.capacity() * 2, out.size() + more));
    grown.append(out);
    burn(out.data(), out.size());
    out.swap(grown);
}

} // namespace

void ListSearchIndex::appendFolded(std::string &out, QStringView text)
{
    reserveWiping(out, std::size_t(text.size()));
    // ASCII folds by itself; each run of other characters (with the marks that follow it) is
    // decomposed, stripped of its marks and case-folded.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (c != 0) {
                reserveWiping(out, 1);
                out.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c));
            }
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        // The run is taken whole so that marks stay with their base character and surrogate pairs
        // are not split, as both halves are above 0x80.
        while (end < n && text[end].unicode() >= 0x80)
            ++end;
        QString run = text.mid(i, end - i).toString();
        // U+00C9 becomes E and U+0301, loses the mark and folds to e. A plain E followed by U+0301
        // ends the same: the E folds above and the mark's run strips to nothing.
        QString decomposed = run.normalized(QString::NormalizationForm_D);
        QString stripped;
        stripped.reserve(decomposed.size());
        for (QChar ch : decomposed)
            if (ch.category() != QChar::Mark_NonSpacing)
                stripped.append(ch);
        QString folded = stripped.toCaseFolded();
        QByteArray utf8 = folded.toUtf8();
        reserveWiping(out, std::size_t(utf8.size()));
        out.append(utf8.constData(), std::size_t(utf8.size()));
        // Each step holds a readable copy of the text, so all are wiped, not just the last.
        for (QString *step : {&run, &decomposed, &stripped, &folded})
            burnAndRelease(*step);
        burnAndRelease(utf8);
        i = end;
    }
}

std::string ListSearchIndex::fold(QStringView text)
{
    std::string out;
    appendFolded(out, text);
    return out;
}

void ListSearchIndex::wipeBuffer()
{
    burn(_buffer.data(), _buffer.size());
}

void ListSearchIndex::reserve(std::size_t more)
{
    if (_size + more <= _buffer.size())
        return;
    // The spare 4096 bytes count most at the start: a first entry of 100 bytes makes a buffer of
    // 4196, and later growth mostly doubles.
    std::vector<char> grown(std::max(_buffer.size() * 2, _size + more + 4096));
    std::memcpy(grown.data(), _buffer.data(), _size);
    wipeBuffer();
    _buffer.swap(grown);
}

std::uint32_t ListSearchIndex::addEntry(const std::vector<QString> &fields)
{
    std::string folded;
    for (const QString &field : fields) {
        appendFolded(folded, field);
        // The zero ends the field: "ab" and "cd" are stored with a zero between them, so "bc"
        // finds nothing.
        reserveWiping(folded, 1);
        folded.push_back('\0');
    }
    // An entry without fields still takes one byte, because length 0 marks an unused id.
    if (folded.empty())
        folded.push_back('\0');
    reserve(folded.size());
    std::memcpy(_buffer.data() + _size, folded.data(), folded.size());
    burn(folded.data(), folded.size());

    std::uint32_t id;
    if (!_freeIDs.empty()) {
        id = _freeIDs.back();
        _freeIDs.pop_back();
    } else {
        id = std::uint32_t(_entries.size());
        _entries.emplace_back();
    }
    _entries[id] = {std::uint32_t(_size), std::uint32_t(folded.size())};
    // Text is only appended, so the pairs stay sorted by offset. A reused id may still have an old
    // pair from its former text.
    _byOffset.emplace_back(std::uint32_t(_size), id);
    _size += folded.size();
    ++_liveEntries;
    return id;
}

void ListSearchIndex::removeEntry(std::uint32_t id)
{
    // Removing an id twice does nothing, which keeps it from entering _freeIDs twice and being
    // given to two entries.
    if (id >= _entries.size() || _entries[id].length == 0)
        return;
    Entry &entry = _entries[id];
    burn(_buffer.data() + entry.offset, entry.length);
    _deadBytes += entry.length;
    entry = {};
    _freeIDs.push_back(id);
    --_liveEntries;
    // Compaction waits for more than 64 KiB of gaps that also make up over half the text: with
    // 200,000 bytes used, 90,000 dead ones are left alone. Removing the last entry drops
    // everything, and ids start again from 0.
    if (_liveEntries == 0)
        clear();
    else if (_deadBytes > 64 * 1024 && _deadBytes > _size / 2)
        compact();
}

void ListSearchIndex::compact()
{
    std::vector<char> packed(_size - _deadBytes + 4096);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byOffset;
    byOffset.reserve(_liveEntries);
    std::size_t size = 0;
    for (const auto &[offset, id] : _byOffset) {
        Entry &entry = _entries[id];
        // Skips pairs of removed entries, and old pairs of a reused id, whose offset no longer
        // agrees with the entry's.
        if (entry.length == 0 || entry.offset != offset)
            continue;
        std::memcpy(packed.data() + size, _buffer.data() + offset, entry.length);
        entry.offset = std::uint32_t(size);
        byOffset.emplace_back(std::uint32_t(size), id);
        size += entry.length;
    }
    wipeBuffer();
    _buffer.swap(packed);
    _size = size;
    _byOffset.swap(byOffset);
    _deadBytes = 0;
}

void ListSearchIndex::clear()
{
    wipeBuffer();
    std::vector<char>().swap(_buffer);
    _size = 0;
    // The tables go as well: the spare room of a block the heap hands out holds whatever was
    // there before (other items' texts among it), which stays readable while the block is
    // kept.
    std::vector<Entry>().swap(_entries);
    std::vector<std::uint32_t>().swap(_freeIDs);
    std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(_byOffset);
    _liveEntries = 0;
    _deadBytes = 0;
}

void ListSearchIndex::findEntries(std::string_view needle, std::vector<std::uint8_t> &matches) const
{
    // Sized by all ids, free ones included, so callers can index it by id; free ids stay 0.
    matches.assign(_entries.size(), 0);
    if (needle.empty()) {
        for (std::size_t id = 0; id < _entries.size(); ++id)
            matches[id] = _entries[id].length != 0;
        return;
    }
    // Removed entries are zeros, which no needle contains, and no needle spans a field's end:
    // every hit lies inside one live field. After a hit the scan goes on at its entry's end.
    const char *base = _buffer.data();
    std::size_t position = 0;
    std::size_t cursor = 0;
    while (position < _size) {
        const void *hit = memmem(base + position, _size - position, needle.data(), needle.size());
        if (hit == nullptr)
            break;
        const std::size_t at = std::size_t(static_cast<const char *>(hit) - base);
        // Hits come in rising order, so the cursor only moves forward. With entries at 0 and 10, a
        // hit at 12 moves it to the second; if that is 5 bytes long, the scan resumes at 15.
        while (cursor + 1 < _byOffset.size() && _byOffset[cursor + 1].first <= at)
            ++cursor;
        const std::uint32_t id = _byOffset[cursor].second;
        const Entry &entry = _entries[id];
        matches[id] = 1;
        position = std::size_t(entry.offset) + entry.length;
    }
}
