// The grid of a loaded game's cell values, row first. Copies share one block of cells until one of
// them is changed, so the map buffer can draw from the grid the game plays on without a copy.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace lf::core {

class MapCells {
public:
    using value_type = int16_t;
    using const_iterator = const int16_t*;
    using iterator = const int16_t*;

    MapCells() = default;
    MapCells(std::vector<int16_t> cells)  // NOLINT(google-explicit-constructor): a grid is its cells
        : cells_(std::make_shared<std::vector<int16_t>>(std::move(cells))) {}
    MapCells(std::initializer_list<int16_t> cells) : MapCells(std::vector<int16_t>(cells)) {}

    size_t size() const { return cells_ ? cells_->size() : 0; }
    bool empty() const { return size() == 0; }
    const int16_t* data() const { return cells_ ? cells_->data() : nullptr; }
    const int16_t* begin() const { return data(); }
    const int16_t* end() const { return data() + size(); }
    const int16_t& operator[](size_t i) const { return (*cells_)[i]; }
    // Writing gives this copy cells of its own first.
    int16_t& operator[](size_t i) { return Own()[i]; }
    void assign(size_t count, int16_t value) { Own().assign(count, value); }
    void clear() { cells_.reset(); }

    friend bool operator==(const MapCells& a, const MapCells& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const MapCells& a, const std::vector<int16_t>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::vector<int16_t>& Own() {
        if (!cells_)
            cells_ = std::make_shared<std::vector<int16_t>>();
        else if (cells_.use_count() > 1)
            cells_ = std::make_shared<std::vector<int16_t>>(*cells_);
        return *cells_;
    }

    std::shared_ptr<std::vector<int16_t>> cells_;
};

}  // namespace lf::core
