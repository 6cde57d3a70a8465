#include "database/DatabaseFile.h"

#include "database/FileLayout.h"
#include "database/FileRead.h"

#include <cassert>
#include <cstring>

namespace db {

namespace {

using layout::RecordSize;

// Unchecked field access inside a span whose size was checked beforehand.
struct CursorReader {
    const std::uint8_t* p;
    void U8(std::uint8_t& v) { v = *p++; }
    void S8(std::int8_t& v) { v = static_cast<std::int8_t>(*p++); }
    void U16(std::uint16_t& v) {
        v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
        p += 2;
    }
    void S16(std::int16_t& v) {
        std::uint16_t u;
        U16(u);
        v = static_cast<std::int16_t>(u);
    }
    void U32(std::uint32_t& v) {
        v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        p += 4;
    }
    void Name(TName& n) { Bytes(n.data(), n.size()); }
    void Bytes(std::uint8_t* d, std::size_t n) {
        std::memcpy(d, p, n);
        p += n;
    }
};

struct CursorWriter {
    std::uint8_t* p;
    void U8(const std::uint8_t& v) { *p++ = v; }
    void S8(const std::int8_t& v) { *p++ = static_cast<std::uint8_t>(v); }
    void U16(const std::uint16_t& v) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p += 2;
    }
    void S16(const std::int16_t& v) { U16(static_cast<std::uint16_t>(v)); }
    void U32(const std::uint32_t& v) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
        p[3] = static_cast<std::uint8_t>(v >> 24);
        p += 4;
    }
    void Name(const TName& n) { Bytes(n.data(), n.size()); }
    void Bytes(const std::uint8_t* d, std::size_t n) {
        std::memcpy(p, d, n);
        p += n;
    }
};

template <class Block>
std::size_t BlockSize(Block& fn) {
    layout::Sizer s;
    fn(s);
    return s.n;
}

std::string SectionMessage(int section) {
    return "File Error. Section " + std::to_string(section + 1) + "-" + layout::Sections[section].name;
}

// Walks a file image with the checks and in the order of reading it item by item: the first failure
// stands, and nothing after it is looked at. With Store = false it only checks; with Store = true it
// fills the store (used once the image is known to be intact).
template <bool Store>
class ImageReader {
public:
    ImageReader(const std::uint8_t* data, std::size_t size)
        : m_pos(data)
        , m_end(data + size) {}

    const TDbStatus& status() const { return m_status; }

    void Signature() {
        if (!need(2))
            return;
        if (m_pos[0] != layout::Signature0 || m_pos[1] != layout::Signature1)
            return fail(TDbStatus::Format("File Error, wrong file type."));
        m_pos += 2;
    }

    void Section(int k) {
        if (!need(1))
            return;
        if (*m_pos != static_cast<std::uint8_t>(layout::Sections[k].marker))
            return fail(TDbStatus::Format(SectionMessage(k)));
        ++m_pos;
    }

    template <class T, std::size_t N, class Count, class F>
    void List(int k, std::array<T, N>& list, Count& count, F fields) {
        if (!need(sizeof(Count)))
            return;
        Count n;
        if constexpr (sizeof(Count) == 1) {
            n = *m_pos;
        } else {
            n = static_cast<Count>(m_pos[0] | (m_pos[1] << 8));
        }
        m_pos += sizeof(Count);
        if (n > N)
            return fail(TDbStatus::Format(SectionMessage(k)));
        records(list.data(), n, fields);
        if constexpr (Store)
            count = n;
    }

    void Plan(int k, TFreqPlan& plan, auto fields) {
        // Name and EntryCount first, so that an oversized count is reported before anything else.
        if (!need(17))
            return;
        const std::uint8_t n = m_pos[16];
        if (n > TFreqPlan::EntryCapacity)
            return fail(TDbStatus::Format(SectionMessage(k)));
        if (!need(layout::PlanHeaderSize))
            return;
        if constexpr (Store) {
            std::memcpy(plan.Name.data(), m_pos, plan.Name.size());
            plan.EntryCount = n;
            plan.PlanSpare = m_pos[17];
        }
        m_pos += layout::PlanHeaderSize;
        records(plan.Entries.data(), n, fields);
    }

    template <class Fn>
    void Block(Fn fn) {
        const std::size_t size = BlockSize(fn);
        if (!need(size))
            return;
        if constexpr (Store) {
            CursorReader r{m_pos};
            fn(r);
        }
        m_pos += size;
    }

private:
    template <class T, class F>
    void records(T* list, std::size_t n, F fields) {
        constexpr std::size_t size = RecordSize<T, F>();
        if (!need(n * size))
            return;
        if constexpr (Store) {
            CursorReader r{m_pos};
            for (std::size_t i = 0; i < n; ++i)
                fields(r, list[i]);
        }
        m_pos += n * size;
    }

    bool need(std::size_t n) {
        if (!m_status.ok())
            return false;
        if (static_cast<std::size_t>(m_end - m_pos) < n) {
            fail(TDbStatus::Io(kIoReadBeyondEnd));
            return false;
        }
        return true;
    }

    void fail(TDbStatus status) {
        if (m_status.ok())
            m_status = std::move(status);
        m_pos = m_end;
    }

    const std::uint8_t* m_pos;
    const std::uint8_t* m_end;
    TDbStatus m_status;
};

class ImageSizer {
public:
    std::size_t size = 0;
    void Signature() { size += 2; }
    void Section(int) { size += 1; }
    template <class T, std::size_t N, class Count, class F>
    void List(int, std::array<T, N>&, Count& count, F) {
        size += sizeof(Count) + count * RecordSize<T, F>();
    }
    template <class F>
    void Plan(int, TFreqPlan& plan, F) {
        size += layout::PlanHeaderSize + plan.EntryCount * RecordSize<TFreqEntry, F>();
    }
    template <class Fn>
    void Block(Fn fn) {
        size += BlockSize(fn);
    }
};

class ImageWriter {
public:
    explicit ImageWriter(std::uint8_t* out)
        : m_out{out} {}
    std::uint8_t* end() const { return m_out.p; }

    void Signature() {
        m_out.U8(layout::Signature0);
        m_out.U8(layout::Signature1);
    }
    void Section(int k) { m_out.U8(static_cast<std::uint8_t>(layout::Sections[k].marker)); }
    template <class T, std::size_t N, class Count, class F>
    void List(int, std::array<T, N>& list, Count& count, F fields) {
        CursorWriter w = m_out;
        if constexpr (sizeof(Count) == 1)
            w.U8(count);
        else
            w.U16(count);
        for (std::size_t i = 0; i < count; ++i)
            fields(w, list[i]);
        m_out = w;
    }
    template <class F>
    void Plan(int, TFreqPlan& plan, F fields) {
        CursorWriter w = m_out;
        w.Name(plan.Name);
        w.U8(plan.EntryCount);
        w.U8(plan.PlanSpare);
        for (std::size_t i = 0; i < plan.EntryCount; ++i)
            fields(w, plan.Entries[i]);
        m_out = w;
    }
    template <class Fn>
    void Block(Fn fn) {
        CursorWriter w = m_out;
        fn(w);
        m_out = w;
    }

private:
    // Records are written through a local copy of the cursor: byte stores may alias anything, and a
    // member pointer would be reloaded after every one of them.
    CursorWriter m_out;
};

// The walk takes the store by non-const reference because the same field functions serve reading; the
// sizer and the writer only read through it.
TDatabase& ForWalk(const TDatabase& db) {
    return const_cast<TDatabase&>(db);
}

} // namespace

TDbStatus ParseDatabase(std::span<const std::uint8_t> bytes, TDatabase& db) {
    // First a pass that only checks, so that a refused file leaves the store exactly as it was; then
    // the same walk again, filling the store, which can no longer fail.
    ImageReader<false> check(bytes.data(), bytes.size());
    layout::Walk(check, db);
    if (!check.status().ok())
        return check.status();
    // The new database replaces the old one entirely: slots beyond the new counts (and the cable plans'
    // EntrySpare, which the file does not carry) must not keep bytes of the database read before.
    ClearDatabase(db);
    ImageReader<true> fill(bytes.data(), bytes.size());
    layout::Walk(fill, db);
    assert(fill.status().ok());
    return fill.status();
}

std::size_t DatabaseFileSize(const TDatabase& db) {
    ImageSizer sizer;
    layout::Walk(sizer, ForWalk(db));
    return sizer.size;
}

bool SerializeDatabase(const TDatabase& db, std::span<std::uint8_t> out) {
    // Checked in every build: a short buffer would be written past its end.
    if (out.size() < DatabaseFileSize(db))
        return false;
    ImageWriter writer(out.data());
    layout::Walk(writer, ForWalk(db));
    return true;
}

std::vector<std::uint8_t> SerializeDatabase(const TDatabase& db) {
    std::vector<std::uint8_t> out(DatabaseFileSize(db));
    SerializeDatabase(db, out);
    return out;
}

TDbStatus ReadDatabase(const std::string& path, TDatabase& db) {
    std::vector<std::uint8_t> bytes;
    if (TDbStatus status = ReadFileGuarded(path, TFileKind::Database, bytes); !status.ok())
        return status;
    // A file that ends too early is an I/O error of this file; the format errors keep their fixed texts.
    return ParseDatabase(bytes, db).At(path);
}

TDbStatus WriteDatabase(const std::string& path, const TDatabase& db, const TFileOps& ops) {
    const std::vector<std::uint8_t> bytes = SerializeDatabase(db);
    return WriteFileAtomic(path, bytes, ops);
}

} // namespace db
