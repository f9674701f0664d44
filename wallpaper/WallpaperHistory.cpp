// The history of applications and its stored text.
#include "wallpaper/WallpaperHistory.h"

#include <algorithm>

#include "platform/DecimalText.h"

namespace wallpaper {
namespace {

constexpr std::u16string_view kVersionLine = u"1";

std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator)
{
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::u16string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<HistoryRecord> ParseRecord(std::u16string_view line)
{
    const std::vector<std::u16string_view> fields = Split(line, u'|');
    const std::vector<std::u16string_view> head = Split(fields[0], u' ');
    if (head.size() != 3 || fields.size() < 2 || fields.size() - 1 > WallpaperHistory::kMaxCells)
        return std::nullopt;
    const std::optional<int32_t> current = platform::ParseSignedDecimal(head[0]);
    const std::optional<int32_t> across = platform::ParseSignedDecimal(head[1]);
    const std::optional<int32_t> down = platform::ParseSignedDecimal(head[2]);
    if (!current || !across || !down || *across < 1 || *down < 1)
        return std::nullopt;
    HistoryRecord record;
    record.current = *current;
    record.across = *across;
    record.down = *down;
    for (size_t i = 1; i < fields.size(); ++i) {
        settings::QueueEntry cell = settings::ParseQueueEntry(fields[i]);
        if (cell.path.empty())
            return std::nullopt;
        record.cells.push_back(std::move(cell));
    }
    return record;
}

std::u16string FormatRecord(const HistoryRecord& record)
{
    std::u16string line = platform::FormatDecimal(record.current) + u" " + platform::FormatDecimal(record.across) +
                          u" " + platform::FormatDecimal(record.down);
    for (const settings::QueueEntry& cell : record.cells)
        line += u"|" + settings::FormatQueueEntry(cell);
    return line;
}

} // namespace

bool HistoryRecord::operator==(const HistoryRecord& other) const
{
    if (current != other.current || across != other.across || down != other.down ||
        cells.size() != other.cells.size())
        return false;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].path != other.cells[i].path || cells[i].style != other.cells[i].style)
            return false;
    }
    return true;
}

void WallpaperHistory::Record(HistoryRecord record)
{
    if (record.cells.empty() || record.cells.size() > kMaxCells)
        return;
    if (!m_records.empty())
        m_records.resize(m_shown + 1);
    m_records.push_back(std::move(record));
    Trim();
}

void WallpaperHistory::Trim()
{
    if (m_records.size() > kCapacity)
        m_records.erase(m_records.begin(), m_records.end() - kCapacity);
    m_shown = m_records.empty() ? 0 : m_records.size() - 1;
}

std::optional<size_t> WallpaperHistory::Before(const RecordUsable& usable) const
{
    for (size_t i = std::min(m_shown, m_records.size()); i-- > 0;) {
        if (usable(m_records[i]))
            return i;
    }
    return std::nullopt;
}

std::optional<size_t> WallpaperHistory::After(const RecordUsable& usable) const
{
    for (size_t i = m_shown + 1; i < m_records.size(); ++i) {
        if (usable(m_records[i]))
            return i;
    }
    return std::nullopt;
}

const HistoryRecord& WallpaperHistory::MoveTo(size_t index)
{
    m_shown = std::min(index, m_records.size() - 1);
    return m_records[m_shown];
}

std::u16string WallpaperHistory::Format() const
{
    // The newest records are kept whole; the oldest go first when the text grows too long.
    std::vector<std::u16string> lines;
    size_t total = 0;
    size_t first = m_records.size();
    while (first > 0) {
        std::u16string line = FormatRecord(m_records[first - 1]);
        if (total + line.size() + 1 > kMaxStoredChars)
            break;
        total += line.size() + 1;
        lines.push_back(std::move(line));
        --first;
    }
    const size_t shown = m_shown >= first ? m_shown - first : 0;
    std::u16string text = std::u16string(kVersionLine) + u" " + platform::FormatDecimal(static_cast<uint32_t>(shown));
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        text += u"\n" + *line;
    return text;
}

WallpaperHistory WallpaperHistory::Parse(std::u16string_view text)
{
    WallpaperHistory history;
    const std::vector<std::u16string_view> lines = Split(text, u'\n');
    const std::vector<std::u16string_view> head = Split(lines[0], u' ');
    if (head.size() != 2 || head[0] != kVersionLine)
        return history;
    const std::optional<uint32_t> shown = platform::ParseUnsignedDecimal(head[1]);
    for (size_t i = 1; i < lines.size(); ++i) {
        if (std::optional<HistoryRecord> record = ParseRecord(lines[i]))
            history.m_records.push_back(std::move(*record));
    }
    const size_t dropped = history.m_records.size() > kCapacity ? history.m_records.size() - kCapacity : 0;
    history.Trim();
    if (shown && *shown >= dropped && *shown - dropped < history.m_records.size())
        history.m_shown = *shown - dropped;
    return history;
}

} // namespace wallpaper
