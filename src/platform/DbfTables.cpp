/*
 * Encodes an attribute table as the bytes of a dBASE file without touching the disk. encode() puts
 * the address of a local buffer into a file name, shapelib passes that name to the open hook, and
 * the other hooks then read, write and seek in the buffer found there. The bytes are complete only
 * once the handle is closed, so encode() closes it before handing them over.
 */
#include "platform/DbfTables.h"

#include <shapefil.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/shell/UserError.h"

namespace vorda {

namespace {

// shapelib reaches its files only through these hooks. The table is built in memory: the "file
// name" carries the address of the buffer, so no global state is needed.
struct MemoryFile {
    std::string bytes;
    // May lie past the end after a seek: reads then give nothing, and a write fills the gap with
    // zeros.
    std::size_t position = 0;
};

constexpr char kMemoryPrefix[] = "vorda-memory-";

// Reads back the address that encode() printed in hexadecimal: in vorda-memory-7ffc10.dbf the
// digits stop at .dbf and give 0x7ffc10. A name without the prefix or with another ending gives
// null, and the open fails.
MemoryFile* memoryFileOf(const char* name) {
    const char* p = std::strstr(name, kMemoryPrefix);
    if (!p) return nullptr;
    p += sizeof kMemoryPrefix - 1;
    std::uintptr_t address = 0;
    auto [end, ec] = std::from_chars(p, p + std::strlen(p), address, 16);
    if (ec != std::errc() || std::strcmp(end, ".dbf") != 0) return nullptr;
    return reinterpret_cast<MemoryFile*>(address);
}

MemoryFile& fileOf(SAFile f) { return *reinterpret_cast<MemoryFile*>(f); }

SAHooks memoryHooks() {
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = [](const char* name, const char* access) -> SAFile {
        MemoryFile* file = memoryFileOf(name);
        if (!file) return nullptr;
        if (access[0] == 'w') file->bytes.clear();
        file->position = 0;
        return reinterpret_cast<SAFile>(file);
    };
    hooks.FRead = [](void* p, SAOffset size, SAOffset count, SAFile f) -> SAOffset {
        MemoryFile& file = fileOf(f);
        if (size == 0 || file.position >= file.bytes.size()) return 0;
        // Only whole items count, as with fread: with 10 bytes left and items of 4, it copies 8
        // and returns 2.
        const std::size_t items = std::min<std::size_t>(count, (file.bytes.size() - file.position) / size);
        std::memcpy(p, file.bytes.data() + file.position, items * size);
        file.position += items * size;
        return items;
    };
    hooks.FWrite = [](void* p, SAOffset size, SAOffset count, SAFile f) -> SAOffset {
        MemoryFile& file = fileOf(f);
        const std::size_t n = size * count;
        // Grows the buffer but never shortens it, so a header written again at the start leaves
        // the records after it in place.
        if (file.bytes.size() < file.position + n) file.bytes.resize(file.position + n);
        std::memcpy(file.bytes.data() + file.position, p, n);
        file.position += n;
        return count;
    };
    hooks.FSeek = [](SAFile f, SAOffset offset, int whence) -> SAOffset {
        MemoryFile& file = fileOf(f);
        if (whence == SEEK_SET) {
            file.position = offset;
        } else if (whence == SEEK_CUR) {
            file.position += offset;
        } else {
            file.position = file.bytes.size() + offset;
        }
        return 0;
    };
    hooks.FTell = [](SAFile f) -> SAOffset { return fileOf(f).position; };
    hooks.FFlush = [](SAFile) { return 0; };
    hooks.FClose = [](SAFile) { return 0; };
    hooks.Remove = [](const char*) { return 0; };  // the code-page file it would remove is never made
    hooks.Error = [](const char*) {};
    return hooks;
}

struct DbfCloser {
    void operator()(DBFInfo* handle) const { DBFClose(handle); }
};

}  // namespace

std::string ShapelibDbfEncoder::encode(const DbfTable& table) const {
    MemoryFile file;
    SAHooks hooks = memoryHooks();
    char name[64];
    std::snprintf(name, sizeof name, "%s%llx", kMemoryPrefix,
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&file)));
    {
        // The inner block ends the handle's life before the bytes are taken: DBFClose still writes
        // out the last record and the header.
        std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFCreateLL(name, nullptr, &hooks));
        if (!dbf) throw UserError("The Attribute Table Could Not Be Made");
        // The library counts years from 1900: 2024 goes in as 124.
        DBFSetLastModifiedDate(dbf.get(), table.date.year - 1900, table.date.month, table.date.day);
        for (const DbfField& field : table.fields)
            if (DBFAddField(dbf.get(), field.name.c_str(), FTString, field.length, 0) < 0)
                throw UserError("The Attribute Table Could Not Take the Field \"" + field.name + "\"");
        int row = 0;
        for (const auto& record : table.records) {
            // A record shorter than the field list leaves its last fields unwritten; values beyond
            // the fields are dropped.
            for (std::size_t j = 0; j < record.size() && j < table.fields.size(); ++j) {
                // The value is cut to the field beforehand; a false result only flags a cut.
                const std::string value = record[j].substr(0, static_cast<std::size_t>(table.fields[j].length));
                DBFWriteStringAttribute(dbf.get(), row, static_cast<int>(j), value.c_str());
            }
            ++row;
        }
    }
    // A member is not moved implicitly on return; without std::move the whole table would be
    // copied.
    return std::move(file.bytes);
}

}  // namespace vorda
