#pragma once

// What a record is, apart from where it stands in its list: a transponder is its satellite, frequency and
// polarity; a satellite channel its transponder and service id; a terrestrial or cable channel its
// frequency and name; everything else its name. The diff pairs the records of two databases by it, and the
// check calls two records of one list with the same identity duplicates, so both mean the same thing by
// "the same transponder".

#include "database/Database.h"
#include "interchange/NamedFields.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ix {

using namespace db;

namespace identity {

// The keys (as NamedFields.h names the fields) that make up the identity of a record.
inline constexpr std::string_view kByName[] = {"Name"};
inline constexpr std::string_view kTransponder[] = {"SatIndex", "Frequency", "Polarity"};
inline constexpr std::string_view kChannelS[] = {"TPIndex", "SID"};
inline constexpr std::string_view kBandChannel[] = {"Frequency", "Name"};

inline std::span<const std::string_view> IdentityOf(const TLNBRec&) {
    return kByName;
}
inline std::span<const std::string_view> IdentityOf(const TSATRec&) {
    return kByName;
}
inline std::span<const std::string_view> IdentityOf(const TTPRec&) {
    return kTransponder;
}
inline std::span<const std::string_view> IdentityOf(const TChannelSRec&) {
    return kChannelS;
}
inline std::span<const std::string_view> IdentityOf(const TChannelTRec&) {
    return kBandChannel;
}
inline std::span<const std::string_view> IdentityOf(const TChannelCRec&) {
    return kBandChannel;
}
inline std::span<const std::string_view> IdentityOf(const TFreqEntry&) {
    return kByName;
}

namespace detail {

// Appends the identity fields of a record to a key: integers as 4 bytes each (no field is wider), names as
// their text up to the first NUL and then a NUL, so that "AB" + "C" and "A" + "BC" never meet. Most keys
// stay short enough to need no allocation of their own.
class KeyWriter {
public:
    KeyWriter(std::string& out, std::span<const std::string_view> keys)
        : m_out(out)
        , m_keys(keys) {}
    template <class T>
    void Int(const char* key, const T& v) {
        if (Wanted(key))
            Append(static_cast<std::uint32_t>(v));
    }
    template <class T>
    void Ref(const char* key, const T& v, named::TRefTarget) {
        Int(key, v);
    }
    void Name(const char* key, const TName& n) {
        if (!Wanted(key))
            return;
        const auto end = std::find(n.begin(), n.end(), std::uint8_t{0});
        m_out.append(n.begin(), end);
        m_out.push_back('\0');
    }
    template <class A>
    void Ints(const char*, const A&) {}
    template <class A>
    void Hex(const char*, const A&) {}

private:
    bool Wanted(std::string_view key) const { return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end(); }
    void Append(std::uint32_t v) { m_out.append(reinterpret_cast<const char*>(&v), sizeof v); }

    std::string& m_out;
    std::span<const std::string_view> m_keys;
};

} // namespace detail

// The identity of a record as bytes: two records of one list have the same identity exactly when their
// keys are equal. A name counts up to its first NUL, as the grids and the meter read it.
template <class R>
std::string IdentityKey(const R& record) {
    std::string key;
    detail::KeyWriter writer(key, IdentityOf(record));
    named::Fields(writer, record);
    return key;
}

} // namespace identity

} // namespace ix
