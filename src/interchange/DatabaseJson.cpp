/*
 * Converts a station database to JSON text and back, and lists references that point past the end
 * of their lists. Export, import and the reference check all run the same walk, named::Members and
 * named::Fields, over a different visitor. StoreWriter and RecordWriter write text directly, one
 * record per line. Import first turns the text into a flat token vector through the library's
 * event parser and TokenBuilder. Importer, ObjectView, StoreReader and RecordReader then fill a
 * staged database and throw TImportError, with the JSON pointer of the bad value, on the first
 * problem. The caller's database is replaced only after the whole text has been accepted.
 */
#include "interchange/DatabaseJson.h"

#include "database/NumberText.h"
#include "interchange/NamedFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>

namespace ix {

using namespace db;

namespace {

// ---------------------------------------------------------------------------------------------------------
// Shared pieces

constexpr char kHexDigits[] = "0123456789abcdef";

// Counts the bytes before the first NUL. A name with no NUL counts as the whole array.
std::size_t NameLength(const TName& n) {
    return static_cast<std::size_t>(std::find(n.begin(), n.end(), std::uint8_t{0}) - n.begin());
}

// True when any nonzero byte follows the first NUL. Those bytes cannot be carried by the text
// form, so export adds the hex key as well. For example, "AB\0X" followed by zeros gives true,
// while "AB" followed only by zeros gives false.
bool HasBytesAfterText(const TName& n) {
    return std::any_of(n.begin() + static_cast<long>(NameLength(n)), n.end(), [](std::uint8_t b) { return b != 0; });
}

// "Name" -> "NameBytes": the key of the raw bytes that go with a name field.
struct TBytesKey {
    // At most 42 characters of the key are kept (48 minus sizeof "Bytes", which counts the NUL),
    // so the suffix always fits. For example, "Name" gives "NameBytes" with size 9. The text is
    // not NUL-terminated; only view() reads it.
    explicit TBytesKey(std::string_view key) {
        const std::size_t n = std::min(key.size(), sizeof text - sizeof "Bytes");
        std::copy_n(key.begin(), n, text);
        std::copy_n("Bytes", 5, text + n);
        size = n + 5;
    }
    std::string_view view() const { return {text, size}; }
    char text[48];
    std::size_t size;
};

template <class T>
void AppendInt(std::string& out, T v) {
    // 24 characters hold any 64-bit integer with its sign, so the result of to_chars is not
    // checked.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Writes two lowercase digits per byte inside quotes. For example, {0x4A, 0x00} becomes "4a00".
// Importer::HexBytes reads this back.
void AppendHex(std::string& out, const std::uint8_t* p, std::size_t n) {
    out.push_back('"');
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(kHexDigits[p[i] >> 4]);
        out.push_back(kHexDigits[p[i] & 0xF]);
    }
    out.push_back('"');
}

// ---------------------------------------------------------------------------------------------------------
// Export
//
// Written straight into the text rather than through a document tree: a full store has a quarter of a
// million values, and building and printing a tree of them costs several times the whole export. The
// layout puts one record on a line, which keeps a line-based diff of two exports readable.

class RecordWriter {
public:
    // The opening brace is written here, but the closing brace is written only by Finish, never by
    // a destructor. Every caller must call Finish.
    explicit RecordWriter(std::string& out)
        : m_out(out) {
        m_out.push_back('{');
    }
    void Finish() { m_out.push_back('}'); }

    template <class T>
    void Int(const char* key, const T& v) {
        Key(key);
        AppendInt(m_out, v);
    }
    template <class T>
    void Ref(const char* key, const T& v, named::TRefTarget) {
        // References are written as plain integers. The target only matters to RefChecker.
        Int(key, v);
    }
    // The text up to the first NUL is written as a string. Only when bytes follow the NUL is the
    // whole array also written under the "Bytes" key. Import requires the two to agree up to the
    // first NUL.
    void Name(const char* key, const TName& n) {
        Key(key);
        AppendJsonString(m_out, std::string_view(reinterpret_cast<const char*>(n.data()), NameLength(n)));
        if (HasBytesAfterText(n)) {
            Key(TBytesKey(key).view());
            AppendHex(m_out, n.data(), n.size());
        }
    }
    template <class T, std::size_t N>
    void Ints(const char* key, const std::array<T, N>& values) {
        Key(key);
        m_out.push_back('[');
        for (std::size_t i = 0; i < N; ++i) {
            if (i > 0)
                m_out += ", ";
            AppendInt(m_out, values[i]);
        }
        m_out.push_back(']');
    }
    template <std::size_t N>
    void Hex(const char* key, const std::array<std::uint8_t, N>& bytes) {
        Key(key);
        AppendHex(m_out, bytes.data(), N);
    }
    // Every key except the first is preceded by ", ", which keeps the record on one line. The key
    // is written without escaping.
    void Key(std::string_view key) {
        if (!m_first)
            m_out += ", ";
        m_first = false;
        m_out.push_back('"');
        m_out += key;
        m_out += "\": ";
    }

private:
    std::string& m_out;
    bool m_first = true;
};

class StoreWriter {
public:
    explicit StoreWriter(std::string& out)
        : m_out(out) {}

    // Only the first `count` records are written; array slots past the count do not appear. The
    // noun and plural parameters are unused here.
    template <class T, std::size_t N, class Count>
    void List(const char* key, const std::array<T, N>& list, const Count& count, const char*, const char*) {
        Member(key);
        Records(list.data(), count, "    ", [](RecordWriter& w, const T& r) { named::Fields(w, r); });
    }
    template <class Slot, std::size_t N>
    void Slots(const char* key, const std::array<Slot, N>& slots) {
        Member(key);
        // All N slots are written whatever they hold. On import, a shorter array leaves the
        // remaining slots empty.
        Records(slots.data(), N, "    ", [](RecordWriter& w, const Slot& r) { named::Fields(w, r); });
    }
    template <class B>
    void Block(const char* key, const B& block) {
        Member(key);
        RecordWriter w(m_out);
        named::Fields(w, block);
        w.Finish();
    }
    // All PlanCount plans are written. Each plan is written as its header fields followed by an
    // array of its EntryCount entries, indented six spaces. A plan with entries therefore spans
    // several lines, and its entries' closing bracket lines up at four spaces.
    void Plans(const char* key, const std::array<TFreqPlan, TDatabase::PlanCount>& plans, named::TBand band) {
        Member(key);
        Records(plans.data(), plans.size(), "    ", [&](RecordWriter& w, const TFreqPlan& p) {
            named::PlanHeaderFields(w, p);
            w.Key(named::kEntriesKey);
            Records(p.Entries.data(), p.EntryCount, "      ",
                    [band](RecordWriter& ew, const TFreqEntry& e) { named::EntryFields(ew, e, band); });
        });
    }

    void Finish() { m_out += "\n}\n"; }

private:
    // The first member also writes the opening brace of the top-level object. Later members are
    // preceded by a comma, and each starts on its own line, indented two spaces.
    void Member(const char* key) {
        m_out += m_first ? "{\n  \"" : ",\n  \"";
        m_first = false;
        m_out += key;
        m_out += "\": ";
    }

    // An array of records, one a line, indented by `indent`; its closing bracket two spaces less.
    template <class T, class F>
    void Records(const T* records, std::size_t n, std::string_view indent, F fields) {
        // An empty array stays on the key's line, so an empty list adds no lines.
        if (n == 0) {
            m_out += "[]";
            return;
        }
        m_out.push_back('[');
        for (std::size_t i = 0; i < n; ++i) {
            m_out += i == 0 ? "\n" : ",\n";
            m_out += indent;
            RecordWriter w(m_out);
            fields(w, records[i]);
            w.Finish();
        }
        m_out.push_back('\n');
        // Drops two characters of the indent, so "    " gives "  ". Callers must pass an indent of
        // at least two characters.
        m_out += indent.substr(2);
        m_out.push_back(']');
    }

    std::string& m_out;
    bool m_first = true;
};

// ---------------------------------------------------------------------------------------------------------
// Reference check

class RefChecker {
public:
    // Has the same visitor interface as the writers, but only the Ref fields of records in List
    // are checked. Slots, blocks and plans are skipped without walking their fields.
    explicit RefChecker(const TDatabase& db, std::vector<std::string>& out)
        : m_db(db)
        , m_out(out) {}

    template <class T, std::size_t N, class Count>
    void List(const char* key, const std::array<T, N>& list, const Count& count, const char*, const char*) {
        // The list key and the record's position are kept in members so that Ref, called from
        // inside named::Fields, can name the record in its message.
        m_list = key;
        for (m_index = 0; m_index < count; ++m_index)
            named::Fields(*this, list[m_index]);
    }
    template <class Slot, std::size_t N>
    void Slots(const char*, const std::array<Slot, N>&) {}
    template <class B>
    void Block(const char*, const B&) {}
    void Plans(const char*, const std::array<TFreqPlan, TDatabase::PlanCount>&, named::TBand) {}

    template <class T>
    void Ref(const char* key, const T& v, named::TRefTarget target) {
        // Any target other than LNB or Satellite is checked against TPCount.
        const std::size_t count = target == named::TRefTarget::LNB         ? m_db.LNBCount
                                  : target == named::TRefTarget::Satellite ? m_db.SatCount
                                                                           : m_db.TPCount;
        // A reference is valid only when it is below its list's count. When that count is 0, every
        // value is stale.
        if (v < count)
            return;
        const named::TRefTargetInfo info = named::RefTargetInfo(target);
        // The message has the form "/<list>/3/<key>: 7 is past the 5 <plural>". The position is
        // zero-based, as in a JSON pointer, and a count of 1 uses the singular noun.
        m_out.push_back("/" + std::string(m_list) + "/" + std::to_string(m_index) + "/" + key + ": " +
                        std::to_string(v) + " is past the " + std::to_string(count) + " " +
                        (count == 1 ? info.noun : info.plural));
    }
    template <class T>
    void Int(const char*, const T&) {}
    void Name(const char*, const TName&) {}
    template <class A>
    void Ints(const char*, const A&) {}
    template <class A>
    void Hex(const char*, const A&) {}

private:
    const TDatabase& m_db;
    std::vector<std::string>& m_out;
    const char* m_list = "";
    std::size_t m_index = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Import
//
// The text is first turned into a flat run of tokens by the JSON library's event parser (no document
// tree: see the export), with each object and array knowing where it ends and how many members it has.
// The store is then filled by walking the named fields over those tokens, which gives random access to an
// object's members by key and keeps the JSON path of every value at hand for the messages.

struct TToken {
    // Negative tokens come from number_integer, which the library calls only for integers below
    // zero; non-negative integers arrive as number_unsigned. In `[{"x":1},5]` the tokens are: 0
    // Array(a=5,b=2), 1 Object(a=4,b=1), 2 Key "x", 3 Unsigned 1, 4 Unsigned 5.
    enum class Type : std::uint8_t { Null, Boolean, Unsigned, Negative, Float, String, Key, Object, Array };
    Type type = Type::Null;
    // String, Key and Float: offset and length of the text in the arena.
    // Object and Array: the index one past the container's last token, and its number of members.
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    // Boolean and Unsigned: the value; Negative: its two's-complement bits.
    std::uint64_t value = 0;
};

// Handler for the library's event parser. Returning true from a callback continues the parse.
// m_open is the stack of indices of containers whose end has not yet been seen.
class TokenBuilder {
public:
    using Json = nlohmann::json;

    std::vector<TToken> tokens;
    std::string arena;
    std::string error;

    bool null() { return Value({TToken::Type::Null}); }
    bool boolean(bool b) { return Value({TToken::Type::Boolean, 0, 0, b ? 1u : 0u}); }
    // Stores the two's-complement bits; Importer::Integer casts them back to a signed 64-bit
    // value.
    bool number_integer(Json::number_integer_t v) {
        return Value({TToken::Type::Negative, 0, 0, static_cast<std::uint64_t>(v)});
    }
    bool number_unsigned(Json::number_unsigned_t v) { return Value({TToken::Type::Unsigned, 0, 0, v}); }
    // Keeps the number's text rather than its double value. Messages can then quote it as written,
    // and Integer can recognise an integer too long for 64 bits.
    bool number_float(Json::number_float_t, const Json::string_t& text) {
        return Value(Text(TToken::Type::Float, text));
    }
    bool string(Json::string_t& s) { return Value(Text(TToken::Type::String, s)); }
    bool binary(Json::binary_t&) { return true; } // never produced by the JSON reader
    // An object's member count grows with each key. Its values are then not counted again in
    // Value, which counts only for arrays.
    bool key(Json::string_t& s) {
        ++tokens[m_open.back()].b;
        tokens.push_back(Text(TToken::Type::Key, s));
        return true;
    }
    bool start_object(std::size_t) { return Open(TToken::Type::Object); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(TToken::Type::Array); }
    bool end_array() { return Close(); }
    // Returning false stops the parse. sax_parse then returns false, and ImportJson reports
    // `error`.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 2, column 7: ..." without the library's tag.
        std::string_view what = e.what();
        if (const auto tag = what.find("] "); tag != std::string_view::npos)
            what.remove_prefix(tag + 2);
        error = what;
        return false;
    }

private:
    // Offsets and lengths fit 32 bits because decoded strings are never longer than their JSON
    // source, and kMaxJsonSize bounds that source.
    TToken Text(TToken::Type type, const std::string& s) {
        TToken t{type, static_cast<std::uint32_t>(arena.size()), static_cast<std::uint32_t>(s.size())};
        arena += s;
        return t;
    }
    bool Value(const TToken& t) {
        // The top-level value has no parent and is counted nowhere.
        if (!m_open.empty() && tokens[m_open.back()].type == TToken::Type::Array)
            ++tokens[m_open.back()].b;
        tokens.push_back(t);
        return true;
    }
    bool Open(TToken::Type type) {
        // A container is counted as an element of its parent array before it becomes the innermost
        // open container.
        Value({type});
        m_open.push_back(static_cast<std::uint32_t>(tokens.size() - 1));
        return true;
    }
    bool Close() {
        // Storing the index one past the container's last token lets Importer::Next skip a whole
        // container in one step.
        tokens[m_open.back()].a = static_cast<std::uint32_t>(tokens.size());
        m_open.pop_back();
        return true;
    }

    std::vector<std::uint32_t> m_open;
};

struct TImportError {
    std::string message;
};

class Importer;

// `value` is the index of the member's value token, which is the key token plus one. `taken` marks
// members already read, so Finish can find unknown and duplicate keys.
struct TMember {
    std::string_view key;
    std::uint32_t value;
    bool taken;
};

// The members of one object, looked up by key. Exports list the keys in the order the fields are asked
// for, so the member after the last one found is tried first.
class ObjectView {
public:
    ObjectView(Importer& imp, std::uint32_t object);
    ~ObjectView();
    ObjectView(const ObjectView&) = delete;
    ObjectView& operator=(const ObjectView&) = delete;
    // The token of the member's value, or 0 when the object has no such key (token 0 is the top level and
    // never a member).
    std::uint32_t Take(std::string_view key);
    // Refuses the first key nobody asked for.
    void Finish();

private:
    Importer& m_imp;
    std::vector<TMember>& m_members;
    std::size_t m_next = 0;
};

class Importer {
public:
    Importer(const std::vector<TToken>& tokens, const std::string& arena)
        : m_tokens(tokens)
        , m_arena(arena) {}

    const TToken& Token(std::uint32_t t) const { return m_tokens[t]; }
    std::string_view TextOf(std::uint32_t t) const { return {m_arena.data() + m_tokens[t].a, m_tokens[t].b}; }
    // The token after the value that starts at `t`.
    std::uint32_t Next(std::uint32_t t) const {
        const TToken& k = m_tokens[t];
        return k.type == TToken::Type::Object || k.type == TToken::Type::Array ? k.a : t + 1;
    }

    // The JSON path of the value being read, as a JSON pointer.
    class Scope {
    public:
        // Scopes push on construction and pop on destruction, so they must nest strictly. At most
        // eight can be open at once.
        Scope(Importer& imp, std::string_view key)
            : m_imp(imp) {
            m_imp.Push({key, 0});
        }
        Scope(Importer& imp, std::size_t index)
            : m_imp(imp) {
            // The position is stored plus one so that 0 can mean "this part is a key".
            m_imp.Push({{}, index + 1});
        }
        ~Scope() { --m_imp.m_depth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Importer& m_imp;
    };

    // Builds a JSON pointer from the open scopes, writing "~" as "~0" and "/" as "~1". With no
    // scopes open, the message starts with "top level". The thrown TImportError ends the whole
    // import.
    [[noreturn]] void Fail(std::string_view reason) const {
        std::string path;
        for (std::size_t i = 0; i < m_depth; ++i) {
            const PathPart& p = m_path[i];
            path.push_back('/');
            if (p.index > 0) {
                path += std::to_string(p.index - 1);
                continue;
            }
            for (const char c : p.key) {
                if (c == '~')
                    path += "~0";
                else if (c == '/')
                    path += "~1";
                else
                    path.push_back(c);
            }
        }
        throw TImportError{(path.empty() ? std::string("top level") : path) + ": " + std::string(reason)};
    }

    void Expect(std::uint32_t t, TToken::Type type) const {
        if (m_tokens[t].type != type)
            Fail("expected " + KindOf(type) + ", found " + Found(t));
    }

    // Any T is accepted as long as it fits. For example, 300 read as a uint8_t fails with "300 is
    // out of range 0..255", and -1 read as any unsigned type fails against a minimum of 0.
    template <class T>
    T Integer(std::uint32_t t) const {
        using Limits = std::numeric_limits<T>;
        const TToken& k = m_tokens[t];
        if (k.type == TToken::Type::Unsigned) {
            if (k.value > static_cast<std::uint64_t>(Limits::max()))
                OutOfRange<T>(std::to_string(k.value));
            return static_cast<T>(k.value);
        }
        if (k.type == TToken::Type::Negative) {
            const auto v = static_cast<std::int64_t>(k.value);
            if (v < static_cast<std::int64_t>(Limits::min()))
                OutOfRange<T>(std::to_string(v));
            return static_cast<T>(v);
        }
        // An integer too long for 64 bits reaches us as a floating-point number.
        if (k.type == TToken::Type::Float && TextOf(t).find_first_of(".eE") == std::string_view::npos)
            OutOfRange<T>(std::string(TextOf(t)));
        Fail("expected an integer, found " + Found(t));
    }

    // A name given as text: Latin-1 characters other than NUL, at most 16 of them.
    TName NameText(std::uint32_t t, std::string_view bytesKey) const {
        Expect(t, TToken::Type::String);
        const std::string_view s = TextOf(t);
        TName name{};
        std::size_t n = 0;
        for (std::size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            // The JSON reader has checked the encoding; only one- and two-byte sequences can be Latin-1.
            std::uint32_t cp = b;
            std::size_t len = 1;
            if (b >= 0xC0) {
                len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                cp = b & (0x3F >> (len - 1));
                for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            }
            i += len;
            // NUL is refused because in the text form it would end the name; bytes containing it
            // can only be given in hex.
            if (cp == 0)
                Fail("a name cannot hold U+0000; give all 16 bytes in " + std::string(bytesKey) + " instead");
            // The message shows the code point in uppercase with at least four digits, so 0x20AC
            // appears as "U+20AC".
            if (cp > 0xFF) {
                char hex[16];
                const auto r = std::to_chars(hex, hex + sizeof hex, cp, 16);
                std::string code(hex, r.ptr);
                std::transform(code.begin(), code.end(), code.begin(), [](char c) { return c >= 'a' ? c - 32 : c; });
                Fail("U+" + std::string(code.size() < 4 ? 4 - code.size() : 0, '0') + code +
                     " is not a Latin-1 character");
            }
            if (n < name.size())
                name[n] = static_cast<std::uint8_t>(cp);
            ++n;
        }
        if (n > name.size())
            Fail("the name is " + std::to_string(n) + " characters long; at most 16 fit");
        return name;
    }

    void HexBytes(std::uint32_t t, std::uint8_t* out, std::size_t n) const {
        Expect(t, TToken::Type::String);
        const std::string_view s = TextOf(t);
        // Exactly two characters per byte are required. For a 16-byte name that is 32 characters,
        // with no separators. Character positions in the message are counted from 1.
        if (s.size() != 2 * n)
            Fail("expected " + std::to_string(2 * n) + " hexadecimal digits, found " + std::to_string(s.size()) +
                 " characters");
        const auto digit = [&](std::size_t i) {
            const int d = HexDigit(s[i]);
            if (d < 0)
                Fail("character " + std::to_string(i + 1) + " is not a hexadecimal digit");
            return d;
        };
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(digit(2 * i) << 4 | digit(2 * i + 1));
    }

    // The number of elements of an array that may have at most `capacity` of them.
    std::uint32_t ArrayOf(std::uint32_t t, std::size_t capacity, const char* plural) const {
        Expect(t, TToken::Type::Array);
        const std::uint32_t n = m_tokens[t].b;
        if (n > capacity)
            Fail(std::to_string(n) + " " + plural + ", at most " + std::to_string(capacity) + " fit");
        return n;
    }

    template <class Rec, class F>
    void ReadObject(std::uint32_t t, Rec& r, F fields);

    // Member lists for the objects being read, one per level of nesting, reused from record to record.
    std::vector<TMember>& AcquireMembers() {
        if (m_open == m_members.size())
            m_members.emplace_back();
        std::vector<TMember>& members = m_members[m_open++];
        members.clear();
        return members;
    }
    void ReleaseMembers() { --m_open; }

private:
    struct PathPart {
        std::string_view key;
        std::size_t index; // position + 1 for an array element, 0 for a key
    };

    template <class T>
    [[noreturn]] void OutOfRange(const std::string& value) const {
        using Limits = std::numeric_limits<T>;
        Fail(value + " is out of range " + std::to_string(Limits::min()) + ".." + std::to_string(Limits::max()));
    }

    static std::string KindOf(TToken::Type type) {
        switch (type) {
        case TToken::Type::Null:
            return "null";
        case TToken::Type::Boolean:
            return "a boolean";
        case TToken::Type::Unsigned:
        case TToken::Type::Negative:
            return "an integer";
        case TToken::Type::Float:
            return "a number";
        case TToken::Type::String:
        case TToken::Type::Key:
            return "a string";
        case TToken::Type::Object:
            return "an object";
        case TToken::Type::Array:
            break;
        }
        return "an array";
    }

    // What a value is, for a message; a number with a fraction or exponent and a boolean as written.
    std::string Found(std::uint32_t t) const {
        switch (m_tokens[t].type) {
        case TToken::Type::Boolean:
            return m_tokens[t].value ? "true" : "false";
        case TToken::Type::Float:
            return std::string(TextOf(t));
        default:
            return KindOf(m_tokens[t].type);
        }
    }

    const std::vector<TToken>& m_tokens;
    const std::string& m_arena;
    // The walk follows the fixed shape of the store, so paths are short: /FreqPlansT/2/Entries/7/Name.
    void Push(const PathPart& part) {
        assert(m_depth < m_path.size());
        m_path[m_depth++] = part;
    }
    std::array<PathPart, 8> m_path;
    std::size_t m_depth = 0;
    // References into this container stay valid as it grows, so an ObjectView's list survives a
    // deeper view adding another list.
    std::deque<std::vector<TMember>> m_members; // a deque: references to its lists stay valid as it grows
    std::size_t m_open = 0;
};

ObjectView::ObjectView(Importer& imp, std::uint32_t object)
    : m_imp(imp)
    , m_members(imp.AcquireMembers()) {
    // Token k is a key, k + 1 is its value, and Next(k + 1) is the next key. The loop stops at the
    // object's end index.
    m_imp.Expect(object, TToken::Type::Object);
    for (std::uint32_t k = object + 1; k < m_imp.Token(object).a; k = m_imp.Next(k + 1))
        m_members.push_back({m_imp.TextOf(k), k + 1, false});
}

ObjectView::~ObjectView() {
    m_imp.ReleaseMembers();
}

// The search starts just after the last member found. When keys appear in the order the exporter
// wrote them, each lookup hits on its first try and a record is read in linear time. With
// duplicate keys, the first untaken one is returned and later ones remain for Finish to report. A
// result of 0 leaves the field as it was.
std::uint32_t ObjectView::Take(std::string_view key) {
    const std::size_t n = m_members.size();
    for (std::size_t i = 0; i < n; ++i) {
        TMember& m = m_members[(m_next + i) % n];
        if (!m.taken && m.key == key) {
            m.taken = true;
            m_next = (m_next + i + 1) % n;
            return m.value;
        }
    }
    return 0;
}

// Reports only the first member nobody took, with that key added to the path. A key whose twin was
// taken is reported as a duplicate, not as unknown.
void ObjectView::Finish() {
    for (const TMember& m : m_members) {
        if (m.taken)
            continue;
        const bool again = std::any_of(m_members.begin(), m_members.end(),
                                       [&](const TMember& o) { return o.taken && o.key == m.key; });
        Importer::Scope scope(m_imp, m.key);
        m_imp.Fail(again ? "the key appears more than once" : "unknown key");
    }
}

// Fills fields through the same interface RecordWriter writes them with. A missing key leaves the
// field at its value in the staged database.
class RecordReader {
public:
    RecordReader(Importer& imp, ObjectView& obj)
        : m_imp(imp)
        , m_obj(obj) {}

    template <class T>
    void Int(const char* key, T& v) {
        if (const std::uint32_t t = m_obj.Take(key)) {
            Importer::Scope scope(m_imp, key);
            v = m_imp.Integer<T>(t);
        }
    }
    template <class T>
    void Ref(const char* key, T& v, named::TRefTarget) {
        Int(key, v);
    }
    // Both keys are taken before anything is read, so neither can be reported as unknown. The
    // bytes are read first so the text can be checked against them. With bytes only, the name is
    // those bytes. With text only, it is the text padded with zeros. With both, bytes "AB\0Z…" and
    // text "AB" agree, but text "ABC" fails.
    void Name(const char* key, TName& name) {
        const TBytesKey bytesKey(key);
        const std::uint32_t text = m_obj.Take(key);
        const std::uint32_t bytes = m_obj.Take(bytesKey.view());
        if (bytes) {
            Importer::Scope scope(m_imp, bytesKey.view());
            m_imp.HexBytes(bytes, name.data(), name.size());
        }
        if (text) {
            Importer::Scope scope(m_imp, key);
            const TName fromText = m_imp.NameText(text, bytesKey.view());
            if (!bytes) {
                name = fromText;
            } else if (NameLength(name) != NameLength(fromText) ||
                       !std::equal(name.begin(), name.begin() + static_cast<long>(NameLength(name)),
                                   fromText.begin())) {
                Fail("the text differs from " + std::string(bytesKey.view()) +
                     " up to its first NUL; change both or leave one out");
            }
        }
    }
    // Unlike lists, a fixed-size array must have exactly N values.
    template <class T, std::size_t N>
    void Ints(const char* key, std::array<T, N>& values) {
        const std::uint32_t t = m_obj.Take(key);
        if (!t)
            return;
        Importer::Scope scope(m_imp, key);
        m_imp.Expect(t, TToken::Type::Array);
        if (m_imp.Token(t).b != N)
            Fail("expected " + std::to_string(N) + " values, found " + std::to_string(m_imp.Token(t).b));
        std::uint32_t e = t + 1;
        for (std::size_t i = 0; i < N; ++i, e = m_imp.Next(e)) {
            Importer::Scope item(m_imp, i);
            values[i] = m_imp.Integer<T>(e);
        }
    }
    template <std::size_t N>
    void Hex(const char* key, std::array<std::uint8_t, N>& bytes) {
        if (const std::uint32_t t = m_obj.Take(key)) {
            Importer::Scope scope(m_imp, key);
            m_imp.HexBytes(t, bytes.data(), N);
        }
    }

private:
    [[noreturn]] void Fail(const std::string& reason) { m_imp.Fail(reason); }

    Importer& m_imp;
    ObjectView& m_obj;
};

// Finish runs only after the fields callback has taken every key it knows. If a read fails, the
// exception passes through and the ObjectView destructor still releases the member list.
template <class Rec, class F>
void Importer::ReadObject(std::uint32_t t, Rec& r, F fields) {
    ObjectView obj(*this, t);
    RecordReader reader(*this, obj);
    fields(reader, r, obj);
    obj.Finish();
}

class StoreReader {
public:
    StoreReader(Importer& imp, ObjectView& root)
        : m_imp(imp)
        , m_root(root) {}

    // A missing key leaves the staged list empty. The count is set only after every record has
    // been read.
    template <class T, std::size_t N, class Count>
    void List(const char* key, std::array<T, N>& list, Count& count, const char*, const char* plural) {
        const std::uint32_t t = m_root.Take(key);
        if (!t)
            return;
        Importer::Scope scope(m_imp, key);
        const std::uint32_t n = m_imp.ArrayOf(t, N, plural);
        std::uint32_t e = t + 1;
        for (std::uint32_t i = 0; i < n; ++i, e = m_imp.Next(e)) {
            Importer::Scope item(m_imp, i);
            m_imp.ReadObject(e, list[i], [](RecordReader& r, T& rec, ObjectView&) { named::Fields(r, rec); });
        }
        count = static_cast<Count>(n);
    }
    // Fewer slots or plans than there are leave the rest empty, as missing lists do.
    template <class Slot, std::size_t N>
    void Slots(const char* key, std::array<Slot, N>& slots) {
        const std::uint32_t t = m_root.Take(key);
        if (!t)
            return;
        Importer::Scope scope(m_imp, key);
        const std::uint32_t n = m_imp.ArrayOf(t, N, "slots");
        std::uint32_t e = t + 1;
        for (std::uint32_t i = 0; i < n; ++i, e = m_imp.Next(e)) {
            Importer::Scope item(m_imp, i);
            m_imp.ReadObject(e, slots[i], [](RecordReader& r, Slot& rec, ObjectView&) { named::Fields(r, rec); });
        }
    }
    template <class B>
    void Block(const char* key, B& block) {
        if (const std::uint32_t t = m_root.Take(key)) {
            Importer::Scope scope(m_imp, key);
            m_imp.ReadObject(t, block, [](RecordReader& r, auto& rec, ObjectView&) { named::Fields(r, rec); });
        }
    }
    // Plans past the array's length stay as the staged database built them. The field callback
    // receives the plan's ObjectView so that Entries can take its key from the same object before
    // Finish checks for leftovers.
    void Plans(const char* key, std::array<TFreqPlan, TDatabase::PlanCount>& plans, named::TBand band) {
        const std::uint32_t t = m_root.Take(key);
        if (!t)
            return;
        Importer::Scope scope(m_imp, key);
        const std::uint32_t n = m_imp.ArrayOf(t, plans.size(), "plans");
        std::uint32_t e = t + 1;
        for (std::uint32_t i = 0; i < n; ++i, e = m_imp.Next(e)) {
            Importer::Scope item(m_imp, i);
            m_imp.ReadObject(e, plans[i], [&](RecordReader& r, TFreqPlan& plan, ObjectView& obj) {
                named::PlanHeaderFields(r, plan);
                Entries(obj, plan, band);
            });
        }
    }

private:
    void Entries(ObjectView& obj, TFreqPlan& plan, named::TBand band) {
        const std::uint32_t t = obj.Take(named::kEntriesKey);
        if (!t)
            return;
        Importer::Scope scope(m_imp, named::kEntriesKey);
        const std::uint32_t n = m_imp.ArrayOf(t, TFreqPlan::EntryCapacity, "entries");
        std::uint32_t e = t + 1;
        for (std::uint32_t i = 0; i < n; ++i, e = m_imp.Next(e)) {
            Importer::Scope item(m_imp, i);
            m_imp.ReadObject(e, plan.Entries[i], [band](RecordReader& r, TFreqEntry& entry, ObjectView&) {
                named::EntryFields(r, entry, band);
            });
        }
        plan.EntryCount = static_cast<std::uint8_t>(n);
    }

    Importer& m_imp;
    ObjectView& m_root;
};

// A file's text beyond this is not a database: a full store exports to a few megabytes.
constexpr std::size_t kMaxJsonSize = 512u << 20;

} // namespace

void AppendJsonString(std::string& out, std::string_view latin1) {
    out.push_back('"');
    for (const char c : latin1) {
        const auto b = static_cast<unsigned char>(c);
        switch (b) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (b < 0x20) {
                out += "\\u00";
                out.push_back(kHexDigits[b >> 4]);
                out.push_back(kHexDigits[b & 0xF]);
            } else if (b < 0x80) {
                out.push_back(c);
            } else {
                out.push_back(static_cast<char>(0xC0 | (b >> 6)));
                out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
            }
        }
    }
    out.push_back('"');
}

std::string ExportJson(const TDatabase& db) {
    std::string out;
    // Reserves 64 KiB up front; the string grows further as needed.
    out.reserve(1 << 16);
    StoreWriter w(out);
    named::Members(w, db);
    w.Finish();
    return out;
}

// Produces one message per reference at or past the end of its list. The result is empty when
// every reference is in range.
std::vector<std::string> StaleReferences(const TDatabase& db) {
    std::vector<std::string> out;
    RefChecker checker(db, out);
    named::Members(checker, db);
    return out;
}

// Returns at most `shown` lines, then one line counting the rest. For example, 7 stale references
// with shown 5 give five lines plus "2 more references…". With shown 0, only the counting line
// appears.
std::vector<std::string> StaleReferenceWarnings(const TDatabase& db, std::size_t shown) {
    const std::vector<std::string> stale = StaleReferences(db);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < stale.size() && i < shown; ++i)
        lines.push_back("warning: " + stale[i] + "; kept as it is");
    if (stale.size() > shown)
        lines.push_back("warning: " + std::to_string(stale.size() - shown) +
                        " more references past the end of their lists");
    return lines;
}

TDbStatus ImportJson(std::string_view text, TDatabase& db) {
    if (text.size() > kMaxJsonSize)
        return TDbStatus::Format("the text is " + std::to_string(text.size()) +
                                 " bytes long; a database is far smaller");
    TokenBuilder tokens;
    // Capacity estimates from the text's size, so typical inputs need no regrowth.
    tokens.tokens.reserve(text.size() / 8 + 16);
    tokens.arena.reserve(text.size() / 2 + 16);
    try {
        // Parse errors normally arrive through parse_error. The catch handles exceptions the
        // library throws outside that path.
        if (!nlohmann::json::sax_parse(text.begin(), text.end(), &tokens))
            return TDbStatus::Format(tokens.error.empty() ? std::string("not valid JSON") : tokens.error);
    } catch (const nlohmann::json::exception& e) {
        return TDbStatus::Format(e.what());
    }

    // Filled apart from `db`, which is replaced only when everything was accepted.
    auto staged = std::make_unique<TDatabase>();
    try {
        Importer imp(tokens.tokens, tokens.arena);
        // Token 0 is the document's top-level value, which must be an object.
        ObjectView root(imp, 0);
        // "$schema" is accepted and checked to be a string, but otherwise ignored.
        if (const std::uint32_t schema = root.Take("$schema")) {
            Importer::Scope scope(imp, "$schema");
            imp.Expect(schema, TToken::Type::String);
        }
        StoreReader reader(imp, root);
        named::Members(reader, *staged);
        root.Finish();
    } catch (const TImportError& e) {
        return TDbStatus::Format(e.message);
    }
    // This is reached only after root.Finish, so any rejection leaves `db` unchanged.
    db = *staged;
    return TDbStatus::Ok();
}

} // namespace ix
