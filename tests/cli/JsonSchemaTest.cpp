// The JSON Schema shipped in resources/ describes the same keys, widths and capacities as the field tables
// the export and import walk, so an editor that validates against it agrees with db6 import.

#include "TestStores.h"
#include "interchange/NamedFields.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <utility>

using namespace db;
using namespace ix;

namespace {

using nlohmann::json;

// The schema is parsed from SCHEMA_PATH once, on first use, and shared by every checker.
// nlohmann::json::parse throws on text that is not valid JSON.
const json& Schema() {
    static const json schema = json::parse(std::ifstream(SCHEMA_PATH));
    return schema;
}

// A definition with its "$ref" to "#/$defs/..." followed.
const json& Resolve(const json& node) {
    // Only local references of the form "#/$defs/NAME" are followed. substr(8) drops the eight
    // characters of "#/$defs/", so "#/$defs/Name" looks up "Name". A reference found in the
    // looked-up definition is not followed again.
    if (!node.contains("$ref"))
        return node;
    const std::string ref = node["$ref"];
    EXPECT_TRUE(ref.starts_with("#/$defs/")) << ref;
    return Schema()["$defs"].at(ref.substr(8));
}

// The expected bounds are the limits of T widened to int64. For std::uint8_t this gives 0..255,
// and for std::int16_t it gives -32768..32767, matching the ranges the import messages quote.
template <class T>
void ExpectIntegerOf(const json& def) {
    EXPECT_EQ(def.value("type", ""), "integer");
    EXPECT_EQ(def.value("minimum", json()), std::int64_t{std::numeric_limits<T>::min()});
    EXPECT_EQ(def.value("maximum", json()), std::int64_t{std::numeric_limits<T>::max()});
}

// Only the upper bound is checked here; callers that need a fixed length check minItems
// themselves.
void ExpectArrayOf(const json& def, std::size_t maxItems) {
    EXPECT_EQ(def.value("type", ""), "array");
    EXPECT_EQ(def.value("maxItems", json()), maxItems);
}

// Checks one object definition against the fields a record visitor is shown.
class FieldChecker {
public:
    // The definition is resolved first, and must be an object that rejects any property it does
    // not list. m_def refers into the static schema or the static empty object, so it stays valid
    // for the checker's life.
    explicit FieldChecker(const json& def)
        : m_def(Resolve(def)) {
        EXPECT_EQ(m_def.value("type", ""), "object");
        EXPECT_EQ(m_def.value("additionalProperties", json()), false);
    }

    // Only the type T matters; the value is ignored.
    template <class T>
    void Int(const char* key, const T&) {
        SCOPED_TRACE(key);
        ExpectIntegerOf<T>(Property(key));
    }
    template <class T>
    void Ref(const char* key, const T& v, named::TRefTarget) {
        Int(key, v);
    }
    // A name needs two schema keys: the text, limited to 16 characters, and key + "Bytes", a
    // 32-digit hexadecimal string. Both are marked as seen by Property.
    void Name(const char* key, const TName&) {
        SCOPED_TRACE(key);
        const json& text = Property(key);
        EXPECT_EQ(text.value("type", ""), "string");
        EXPECT_EQ(text.value("maxLength", json()), 16);
        EXPECT_EQ(Property(std::string(key) + "Bytes").value("pattern", ""), "^[0-9a-fA-F]{32}$");
    }
    template <class T, std::size_t N>
    void Ints(const char* key, const std::array<T, N>&) {
        SCOPED_TRACE(key);
        const json& def = Property(key);
        ExpectArrayOf(def, N);
        EXPECT_EQ(def.value("minItems", json()), N);
        ExpectIntegerOf<T>(Resolve(def.value("items", json::object())));
    }
    template <std::size_t N>
    void Hex(const char* key, const std::array<std::uint8_t, N>&) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Property(key).value("pattern", ""), "^[0-9a-fA-F]{" + std::to_string(2 * N) + "}$");
    }

    // The key is recorded as seen before the lookup. A missing key is therefore reported once,
    // here, and a static empty object is returned so the callers' value() checks fail instead of
    // throwing.
    const json& Property(const std::string& key) {
        m_seen.insert(key);
        const json& properties = m_def.at("properties");
        if (!properties.contains(key)) {
            ADD_FAILURE() << "the schema has no property " << key;
            static const json missing = json::object();
            return missing;
        }
        return Resolve(properties[key]);
    }

    // The schema allows no key the tables do not have.
    void Finish() const {
        // The schema's keys are compared as a set with the keys the tables asked for. This catches
        // schema keys no table visits, as well as visited keys the schema lacks.
        std::set<std::string> keys;
        for (const auto& [key, _] : m_def.at("properties").items())
            keys.insert(key);
        EXPECT_EQ(keys, m_seen);
    }

private:
    const json& m_def;
    std::set<std::string> m_seen;
};

// A visitor for named::Members. Each list, slot array, block or plan set of the database is
// checked against the top-level property of the same key. m_top is public so the test can mark
// "$schema" and finish the top level.
class MemberChecker {
public:
    template <class T, std::size_t N, class Count>
    void List(const char* key, const std::array<T, N>& list, const Count&, const char*, const char*) {
        SCOPED_TRACE(key);
        Items(key, N, list[0]);
    }
    template <class Slot, std::size_t N>
    void Slots(const char* key, const std::array<Slot, N>& slots) {
        SCOPED_TRACE(key);
        Items(key, N, slots[0]);
    }
    template <class B>
    void Block(const char* key, const B& block) {
        SCOPED_TRACE(key);
        FieldChecker f(m_top.Property(key));
        named::Fields(f, block);
        f.Finish();
    }
    // A plan set is checked on three levels: the array of plans, whose capacity is PlanCount; the
    // plan header with its entries array of EntryCapacity; and the entry fields for the given
    // band.
    void Plans(const char* key, const std::array<TFreqPlan, TDatabase::PlanCount>& plans, named::TBand band) {
        SCOPED_TRACE(key);
        const json& def = m_top.Property(key);
        ExpectArrayOf(def, plans.size());
        FieldChecker plan(def.at("items"));
        named::PlanHeaderFields(plan, plans[0]);
        const json& entries = plan.Property(named::kEntriesKey);
        ExpectArrayOf(entries, TFreqPlan::EntryCapacity);
        FieldChecker entry(entries.at("items"));
        named::EntryFields(entry, plans[0].Entries[0], band);
        entry.Finish();
        plan.Finish();
    }

    // The whole schema is checked as one object that allows no additional properties.
    FieldChecker m_top{Schema()};

private:
    template <class T>
    void Items(const char* key, std::size_t capacity, const T& record) {
        const json& def = m_top.Property(key);
        ExpectArrayOf(def, capacity);
        FieldChecker f(def.at("items"));
        named::Fields(f, record);
        f.Finish();
    }
};

// std::as_const makes Members visit the const database. "$schema" is marked as seen because it is
// a schema key with no field table behind it. Finish then fails on any other top-level key that no
// table visited.
TEST(JsonSchema, DescribesExactlyTheKeysWidthsAndCapacitiesOfTheFieldTables) {
    const auto db = NewDb();
    MemberChecker checker;
    named::Members(checker, std::as_const(*db));
    checker.m_top.Property("$schema");
    checker.m_top.Finish();
}

} // namespace
