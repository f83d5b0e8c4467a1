#pragma once
#include <numeric>
#include <vector>

// Sets of numbers 0..n-1 that grow by joining two of them. The smallest
// number of a set names it, so the naming follows the order of the numbers.
class DisjointSets {
  public:
    explicit DisjointSets(int count) : parent_(count) {
        std::iota(parent_.begin(), parent_.end(), 0);
    }
    int Find(int item) {
        while (parent_[item] != item) {
            parent_[item] = parent_[parent_[item]];
            item = parent_[item];
        }
        return item;
    }
    void Join(int a, int b) {
        a = Find(a);
        b = Find(b);
        if (a < b)
            parent_[b] = a;
        else if (b < a)
            parent_[a] = b;
    }

  private:
    std::vector<int> parent_;
};
