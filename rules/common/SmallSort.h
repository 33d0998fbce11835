#pragma once
// A stable sort for the handful of cards of a hand or a suit: insertion, so no temporary buffer
// (std::stable_sort allocates one at every call). Larger ranges go to std::stable_sort; the order is
// the same either way.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace Game::Common {

template <class T, class Less>
void StableSortSmall(std::vector<T>& items, Less less) {
    if (items.size() > 16) {
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        const T item = items[i];
        std::size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = item;
    }
}

}  // namespace Game::Common
