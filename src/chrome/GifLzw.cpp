#include "chrome/GifLzw.h"

#include <array>
#include <memory>

namespace lf::chrome {

namespace {

constexpr int MaxCodeBits = 12;
constexpr uint32_t MaxCodes = 1u << MaxCodeBits;

// Codes as they are written: the bits of each from the lowest up, bytes in sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::string& out) : out_(out) {}
    void Put(uint32_t code, int bits) {
        pending_ |= code << pendingBits_;
        pendingBits_ += bits;
        while (pendingBits_ >= 8) {
            Byte(static_cast<uint8_t>(pending_ & 0xFF));
            pending_ >>= 8;
            pendingBits_ -= 8;
        }
    }
    void Finish() {
        if (pendingBits_ > 0) Byte(static_cast<uint8_t>(pending_ & 0xFF));
        pending_ = 0;
        pendingBits_ = 0;
        FlushBlock();
        out_ += '\0';
    }

private:
    void Byte(uint8_t byte) {
        block_[blockUsed_++] = byte;
        if (blockUsed_ == block_.size()) FlushBlock();
    }
    void FlushBlock() {
        if (blockUsed_ == 0) return;
        out_ += static_cast<char>(blockUsed_);
        out_.append(reinterpret_cast<const char*>(block_.data()), blockUsed_);
        blockUsed_ = 0;
    }

    std::string& out_;
    uint32_t pending_ = 0;
    int pendingBits_ = 0;
    std::array<uint8_t, 255> block_{};
    size_t blockUsed_ = 0;
};

// The string table as (prefix code, next index) -> code, open addressing; a generation number
// empties it at each clear code without touching its slots.
class StringTable {
public:
    void Clear() { ++generation_; }
    // The code of prefix + index, or -1.
    int Find(uint32_t prefix, uint32_t index) const {
        const uint32_t key = prefix << 8 | index;
        for (uint32_t slot = Hash(key);; slot = (slot + 1) & (Slots - 1)) {
            const Slot& s = slots_[slot];
            if (s.generation != generation_) return -1;
            if (s.key == key) return s.code;
        }
    }
    void Add(uint32_t prefix, uint32_t index, int code) {
        const uint32_t key = prefix << 8 | index;
        uint32_t slot = Hash(key);
        while (slots_[slot].generation == generation_) slot = (slot + 1) & (Slots - 1);
        slots_[slot] = Slot{key, static_cast<uint16_t>(code), generation_};
    }

private:
    static constexpr uint32_t Slots = 2 * MaxCodes;  // never more than half full
    static uint32_t Hash(uint32_t key) { return (key * 2654435761u) >> (32 - 13); }
    struct Slot {
        uint32_t key = 0;
        uint16_t code = 0;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(Slots);
    uint32_t generation_ = 1;
};

}  // namespace

std::string GifImageData(const std::vector<uint8_t>& indices, int minCodeSize) {
    const uint32_t clear = 1u << minCodeSize, end = clear + 1;
    std::string out(1, static_cast<char>(minCodeSize));
    CodeWriter writer(out);
    auto table = std::make_unique<StringTable>();
    int bits = minCodeSize + 1;
    uint32_t next = clear + 2;
    // The decoder adds the string of each code once it reads the code after it, one behind the
    // encoder, and widens its codes when its table reaches a power of two: `bits` follows it.
    auto added = [&] {
        if (next >= (1u << bits) && bits < MaxCodeBits) ++bits;
        ++next;
    };
    writer.Put(clear, bits);
    if (!indices.empty()) {
        uint32_t current = indices[0];
        for (size_t i = 1; i < indices.size(); ++i) {
            const uint32_t index = indices[i];
            if (int code = table->Find(current, index); code >= 0) {
                current = static_cast<uint32_t>(code);
                continue;
            }
            writer.Put(current, bits);
            table->Add(current, index, static_cast<int>(next));
            added();
            if (next == MaxCodes) {
                writer.Put(clear, bits);
                table->Clear();
                bits = minCodeSize + 1;
                next = clear + 2;
            }
            current = index;
        }
        writer.Put(current, bits);
        // The decoder adds an entry for this last code too, which may widen the end code.
        added();
    }
    writer.Put(end, bits);
    writer.Finish();
    return out;
}

}  // namespace lf::chrome
