// Inside the layer: the few directory listings a host keeps, the same on
// every host. A listing type L has `path` (the host directory it lists),
// `trusted` (it may serve a later request without a re-read), `pinned` (a
// running search holds it) and `used` (when it last served). Only the host
// knows whether a cached listing still shows its directory.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvik {

template <class L>
struct listing_slots {
  static constexpr int count = 4;
  L* slot[count] = {};
  std::uint64_t clock = 0;
};

// The cached listing of `path` when it is trusted and `current` (called with
// it) says the directory has not changed since; else nullptr, with `into`
// the listing to read the directory into: the stale copy of `path` not held
// by a search, else a free slot, else the least recently used one not held.
template <class L, class Current>
L* cached_listing(listing_slots<L>& c, std::string_view path, Current current, L*& into) {
  into = nullptr;
  for (L* l : c.slot) {
    if (l == nullptr || l->path.view() != path) continue;
    if (l->trusted && current(*l)) {
      l->used = ++c.clock;
      return l;
    }
    if (!l->pinned) into = l;
  }
  if (into == nullptr) {
    for (L*& l : c.slot) {
      if (l == nullptr) {
        l = new L;
        into = l;
        break;
      }
    }
  }
  if (into == nullptr) {
    for (L* l : c.slot)
      if (!l->pinned && (into == nullptr || l->used < into->used)) into = l;
  }
  return nullptr;
}

// A listing has just been read into its slot.
template <class L>
void listing_read(listing_slots<L>& c, L& l) {
  l.used = ++c.clock;
}

// Forgets every cached listing not held by a search.
template <class L>
void forget_cached_listings(listing_slots<L>& c) {
  for (L* l : c.slot)
    if (l != nullptr && !l->pinned) {
      l->path.clear();
      l->trusted = false;
    }
}

}  // namespace morvik
