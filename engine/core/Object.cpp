/*
 * Hands out table slots to new objects and takes them back on death. The table has no lock, so
 * threads must not create or destroy objects concurrently.
 */
#include "engine/core/Object.h"

#include <vector>

namespace Engine {
namespace {

// Generation per slot, odd while the slot is in use; free slots are reused last-in first-out.
struct ObjectTable {
    std::vector<uint32_t> generations;
    std::vector<uint32_t> freeSlots;
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

} // namespace

Object::Object() {
    ObjectTable& t = Table();
    if (t.freeSlots.empty()) {
        _slot = static_cast<uint32_t>(t.generations.size());
        t.generations.push_back(1);
    } else {
        _slot = t.freeSlots.back();
        t.freeSlots.pop_back();
        // A first object in slot 0 has generation 1, its death makes it 2 and reuse makes it 3, so
        // old handles holding 1 never match again.
        ++t.generations[_slot];
    }
    _generation = t.generations[_slot];
}

Object::~Object() {
    Kill();
}

void Object::Kill() {
    // The destructor calls this again after an earlier Kill; a second push would give one slot to
    // two objects.
    if (!_alive)
        return;
    _alive = false;
    ObjectTable& t = Table();
    ++t.generations[_slot];
    t.freeSlots.push_back(_slot);
}

bool Object::IsAlive(uint32_t slot, uint32_t generation) {
    const ObjectTable& t = Table();
    return slot < t.generations.size() && t.generations[slot] == generation;
}

} // namespace Engine
