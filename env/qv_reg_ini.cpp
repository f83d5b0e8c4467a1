/*
 * Parses the file into blocks, each a header with the raw lines up to the next one, and indexes
 * every section and first key by upper-cased name to its block and line, so values are read and
 * changed in place and Render gives the text back line for line. Each write that alters a value is
 * recorded once per key. UpdateFile reads the disk file into a fresh object, replays the records
 * onto it and replaces the file with that text in Windows-1252.
 */
#include "env/qv_reg_ini.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "env/cp1252.h"
#include "platform/file_access.h"

namespace {

std::string Upper(const std::string& name) {
    return Utf8Upper(name);
}

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The "\n" separator cannot occur inside a line, so section "a" with key "bc" ("A\nBC") stays
// apart from section "ab" with key "c".
std::string ChangeKey(const std::string& section, const std::string& key) {
    return Upper(section) + '\n' + Upper(key);
}

}  // namespace

void IniFile::Open(const std::string& path) {
    path_ = path;
    blocks_.clear();
    sections_.clear();
    sectionOrder_.clear();
    changes_.clear();
    changeIndex_.clear();
    lfOnly_ = false;
    unread_ = false;
    // A missing file leaves the object empty but writable, while one that exists and cannot be
    // read sets unread_, which stops UpdateFile.
    if (KindOfPath(path) == PathKind::Missing)
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        unread_ = true;
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        unread_ = true;
        return;
    }
    Parse(Cp1252ToUtf8(buffer.str()));
}

// One pass over the lines; each name is looked up in a hash table, so the time
// grows with the size of the file.
void IniFile::Parse(const std::string& text) {
    // LF-only needs at least one LF and no CR anywhere, so an empty or one-line file renders with
    // CRLF.
    lfOnly_ = text.find('\n') != std::string::npos && text.find('\r') == std::string::npos;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        // A final newline adds no empty line: "a\n" gives one line, "a\n\n" gives "a" and "".
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        AddLine(line);
    }
}

void IniFile::AddLine(const std::string& line) {
    const std::string t = Trim(line);
    // Headers are recognised on the trimmed text but kept as written; "[ Foo ]" names section
    // "Foo", indexed as "FOO", and a repeated header opens another block of it.
    if (!t.empty() && t.front() == '[' && t.back() == ']') {
        Block block;
        block.hasHeader = true;
        block.header = line;
        block.name = Trim(t.substr(1, t.size() - 2));
        const std::string upper = Upper(block.name);
        auto [it, added] = sections_.try_emplace(upper);
        if (added)
            sectionOrder_.push_back(upper);
        it->second.blocks.push_back(blocks_.size());
        blocks_.push_back(std::move(block));
        return;
    }
    // Lines before the first header fall into a headerless block and never become keys.
    if (blocks_.empty())
        blocks_.push_back(Block{});
    Block& block = blocks_.back();
    Item item;
    item.raw = line;
    const std::size_t eq = t.find('=');
    // Lines starting with ";" or without "=" stay plain; the first "=" splits, so "a = b = c"
    // gives key "a" and value "b = c".
    if (block.hasHeader && !t.empty() && t[0] != ';' && eq != std::string::npos) {
        item.isKey = true;
        item.key = Trim(t.substr(0, eq));
        item.value = Trim(t.substr(eq + 1));
        Section& section = sections_[Upper(block.name)];
        // The first occurrence of a key counts.
        auto [it, added] = section.keys.try_emplace(Upper(item.key),
                                                    Where{blocks_.size() - 1, block.items.size()});
        if (added)
            section.order.push_back(item.key);
    }
    block.items.push_back(std::move(item));
}

const IniFile::Item* IniFile::Find(const std::string& section, const std::string& key) const {
    auto s = sections_.find(Upper(section));
    if (s == sections_.end())
        return nullptr;
    auto k = s->second.keys.find(Upper(key));
    if (k == s->second.keys.end())
        return nullptr;
    return &blocks_[k->second.block].items[k->second.item];
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    const Item* item = Find(section, key);
    return item ? item->value : def;
}

bool IniFile::Put(const std::string& sectionName, const std::string& key,
                  const std::string& value) {
    const std::string upperSection = Upper(sectionName);
    auto s = sections_.find(upperSection);
    if (s == sections_.end()) {
        // A new section goes at the end, after a blank line, and is followed
        // by one.
        if (!blocks_.empty()) {
            const Block& last = blocks_.back();
            // Example: a file ending in "k=1" gets a blank line before the new header; a last
            // block ending blank, or a headerless one with no lines, gets none.
            const bool endsBlank =
                !last.items.empty() ? Trim(last.items.back().raw).empty() : !last.hasHeader;
            if (!endsBlank)
                blocks_.back().items.push_back(Item{});
        }
        Block block;
        block.hasHeader = true;
        block.name = sectionName;
        block.header = "[" + sectionName + "]";
        // This blank line is no key, so the first key put below lands before it: the new section
        // renders "[S]", "k=v", then the blank.
        block.items.push_back(Item{});
        s = sections_.try_emplace(upperSection).first;
        sectionOrder_.push_back(upperSection);
        s->second.blocks.push_back(blocks_.size());
        blocks_.push_back(std::move(block));
    }
    Section& section = s->second;
    const std::string upperKey = Upper(key);
    auto k = section.keys.find(upperKey);
    if (k != section.keys.end()) {
        Item& item = blocks_[k->second.block].items[k->second.item];
        // Returning false here means no change is recorded and nothing is written.
        if (item.value == value)
            return false;
        item.value = value;
        // The line is rebuilt as key=value, keeping the key's spelling from the file but not any
        // spacing around "=".
        item.raw = item.key + "=" + value;
        return true;
    }
    // A new key goes right after the last key of the section's first block,
    // ahead of the blank lines and comments that close it; only lines that
    // are no keys move, so the positions of the keys stay as they are.
    const std::size_t b = section.blocks.front();
    Block& block = blocks_[b];
    std::size_t at = block.items.size();
    while (at > 0 && !block.items[at - 1].isKey) --at;
    Item item;
    item.isKey = true;
    item.key = key;
    item.value = value;
    item.raw = key + "=" + value;
    block.items.insert(block.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    section.keys[upperKey] = Where{b, at};
    section.order.push_back(key);
    return true;
}

bool IniFile::SameName(const std::string& a, const std::string& b) {
    return Upper(a) == Upper(b);
}

// Examples: "$FF" gives 255, "0x10" gives 16, "-12" gives -12; "12a", "0x" and "" are refused, as
// is a number too big for long long.
bool IniFile::ParseInteger(const std::string& text, int& value) {
    std::string t = Trim(text);
    bool negative = false;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size())
        return false;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(t.data() + i, t.data() + t.size(), v, base);
    if (ec != std::errc() || ptr != t.data() + t.size())
        return false;
    if (negative)
        v = -v;
    // Hex runs up to 0xFFFFFFFF and wraps through int32_t, so "$FFFFFFFF" reads as -1; decimal
    // stops at INT32_MAX, so "4294967295" is refused.
    if (v < INT32_MIN || v > (base == 16 ? 0xFFFFFFFFLL : INT32_MAX))
        return false;
    value = static_cast<int>(static_cast<std::int32_t>(v));
    return true;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    int v;
    return ParseInteger(ReadString(section, key, ""), v) ? v : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    if (!Put(section, key, value))
        return;
    const std::string id = ChangeKey(section, key);
    // Records are keyed without regard to case, one per key: a later write updates the value but
    // keeps the first write's spelling and position.
    auto [it, added] = changeIndex_.try_emplace(id, changes_.size());
    if (added)
        changes_.push_back({section, key, value});
    else
        changes_[it->second].value = value;
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(const std::string& section) const {
    return sections_.count(Upper(section)) != 0;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
    return Find(section, key) != nullptr;
}

std::vector<std::string> IniFile::SectionKeys(const std::string& section) const {
    auto s = sections_.find(Upper(section));
    return s == sections_.end() ? std::vector<std::string>() : s->second.order;
}

std::string IniFile::Render() const {
    const char* end = lfOnly_ ? "\n" : "\r\n";
    std::string text;
    for (const Block& block : blocks_) {
        if (block.hasHeader)
            text += block.header + end;
        for (const Item& item : block.items) text += item.raw + end;
    }
    return text;
}

bool IniFile::UpdateFile() {
    lastWrite_ = {};
    // An unbound object reports ENOENT and an unreadable file EACCES; neither is written, and an
    // object with no recorded change returns true without touching the disk.
    if (path_.empty() || unread_) {
        lastWrite_.error = path_.empty() ? ENOENT : EACCES;
        return false;
    }
    if (changes_.empty())
        return true;
    // The file as it is now, with the keys this program changed put in.
    IniFile onDisk(path_);
    if (onDisk.unread_) {
        lastWrite_.error = EACCES;
        return false;
    }
    if (KindOfPath(path_) == PathKind::Missing)
        onDisk.lfOnly_ = lfOnly_;
    // The records are replayed in the order first made onto the text as it is now, so lines edited
    // meanwhile by others stay.
    for (const Change& change : changes_) onDisk.Put(change.section, change.key, change.value);
    lastWrite_ = ReplaceFileContent(path_, Utf8ToCp1252(onDisk.Render()));
    // On failure the records stay, so the next UpdateFile tries them again.
    if (lastWrite_.error != 0)
        return false;
    // What the program holds stays what it read and wrote: a key that another
    // hand changed on disk meanwhile is not taken for a change of its own.
    changes_.clear();
    changeIndex_.clear();
    return true;
}
