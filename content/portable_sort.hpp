// A sort that leaves equal elements in the same order on every platform.
// std::sort may order ties as it likes, and the desktop's and the browser's
// standard libraries do order them differently; the bot ranks its candidate
// shots by value, where ties are common, and then looks closer round the
// first few: with std::sort a seeded game would play out differently in the
// browser. This is the desktop library's own algorithm (an introsort: median
// of three quicksort, heapsort past a depth limit, a final insertion sort)
// written out, so that the desktop keeps the order it always had and every
// other platform gets the same.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace content {

namespace portable_sort_detail {

constexpr std::ptrdiff_t kThreshold = 16;

template <class It, class Comp, class T>
void pushHeap(It first, std::ptrdiff_t hole, std::ptrdiff_t top, T value, Comp& comp) {
    std::ptrdiff_t parent = (hole - 1) / 2;
    while (hole > top && comp(*(first + parent), value)) {
        *(first + hole) = std::move(*(first + parent));
        hole = parent;
        parent = (hole - 1) / 2;
    }
    *(first + hole) = std::move(value);
}

template <class It, class Comp, class T>
void adjustHeap(It first, std::ptrdiff_t hole, std::ptrdiff_t len, T value, Comp& comp) {
    const std::ptrdiff_t top = hole;
    std::ptrdiff_t child = hole;
    while (child < (len - 1) / 2) {
        child = 2 * (child + 1);
        if (comp(*(first + child), *(first + (child - 1)))) --child;
        *(first + hole) = std::move(*(first + child));
        hole = child;
    }
    if ((len & 1) == 0 && child == (len - 2) / 2) {
        child = 2 * (child + 1);
        *(first + hole) = std::move(*(first + (child - 1)));
        hole = child - 1;
    }
    pushHeap(first, hole, top, std::move(value), comp);
}

template <class It, class Comp>
void heapSort(It first, It last, Comp& comp) {
    const std::ptrdiff_t len = last - first;
    if (len < 2) return;
    for (std::ptrdiff_t parent = (len - 2) / 2;; --parent) {
        auto value = std::move(*(first + parent));
        adjustHeap(first, parent, len, std::move(value), comp);
        if (parent == 0) break;
    }
    while (last - first > 1) {
        --last;
        auto value = std::move(*last);
        *last = std::move(*first);
        adjustHeap(first, std::ptrdiff_t{0}, last - first, std::move(value), comp);
    }
}

template <class It, class Comp>
void medianToFirst(It result, It a, It b, It c, Comp& comp) {
    if (comp(*a, *b)) {
        if (comp(*b, *c))
            std::iter_swap(result, b);
        else if (comp(*a, *c))
            std::iter_swap(result, c);
        else
            std::iter_swap(result, a);
    } else if (comp(*a, *c)) {
        std::iter_swap(result, a);
    } else if (comp(*b, *c)) {
        std::iter_swap(result, c);
    } else {
        std::iter_swap(result, b);
    }
}

template <class It, class Comp>
It partition(It first, It last, It pivot, Comp& comp) {
    while (true) {
        while (comp(*first, *pivot)) ++first;
        --last;
        while (comp(*pivot, *last)) --last;
        if (!(first < last)) return first;
        std::iter_swap(first, last);
        ++first;
    }
}

template <class It, class Comp>
void introLoop(It first, It last, int depth, Comp& comp) {
    while (last - first > kThreshold) {
        if (depth == 0) {
            heapSort(first, last, comp);
            return;
        }
        --depth;
        It mid = first + (last - first) / 2;
        medianToFirst(first, first + 1, mid, last - 1, comp);
        It cut = partition(first + 1, last, first, comp);
        introLoop(cut, last, depth, comp);
        last = cut;
    }
}

// Moves *i back while it is less than the element before it; something
// before it is known not to be greater.
template <class It, class Comp>
void linearInsert(It i, Comp& comp) {
    auto value = std::move(*i);
    It next = i;
    --next;
    while (comp(value, *next)) {
        *i = std::move(*next);
        i = next;
        --next;
    }
    *i = std::move(value);
}

template <class It, class Comp>
void insertionSort(It first, It last, Comp& comp) {
    if (first == last) return;
    for (It i = first + 1; i != last; ++i) {
        if (comp(*i, *first)) {
            auto value = std::move(*i);
            std::move_backward(first, i, i + 1);
            *first = std::move(value);
        } else {
            linearInsert(i, comp);
        }
    }
}

inline int floorLog2(std::ptrdiff_t n) {
    int k = 0;
    while (n > 1) {
        n >>= 1;
        ++k;
    }
    return k;
}

}  // namespace portable_sort_detail

// Sorts [first, last) by `comp`, ties in the same order on every platform.
template <class It, class Comp>
void portableSort(It first, It last, Comp comp) {
    namespace d = portable_sort_detail;
    if (last - first < 2) return;
    d::introLoop(first, last, 2 * d::floorLog2(last - first), comp);
    if (last - first > d::kThreshold) {
        d::insertionSort(first, first + d::kThreshold, comp);
        for (It i = first + d::kThreshold; i != last; ++i) d::linearInsert(i, comp);
    } else {
        d::insertionSort(first, last, comp);
    }
}

}  // namespace content
