/*
 * Keeps display objects and their placements in two parallel vectors, where the same index belongs
 * to the same element. add() and remove() change both together, and lookups go by object identity.
 */
#pragma once
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace pellix {

// The elements a keyframe shows, each with its placement.
class DisplayList {
public:
    // The defaults include zero scale and zero alpha, so the caller must fill these in for a
    // visible element.
    struct Placement {
        float x = 0, y = 0;
        float pivotX = 0, pivotY = 0;
        float scaleX = 0, scaleY = 0;
        float alpha = 0;
        float rotation = 0;
        int depth = 0;
    };

    void add(std::shared_ptr<platform::DisplayObject> object, const Placement& placement) {
        objects.push_back(std::move(object));
        placements.push_back(placement);
    }
    // Index of the object, or -1.
    int indexOf(const platform::DisplayObject* object) const {
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].get() == object) return int(i);
        return -1;
    }
    bool contains(const platform::DisplayObject* object) const { return indexOf(object) >= 0; }
    // Removes every occurrence: taking A out of A, B, A leaves B. An object not listed changes
    // nothing.
    void remove(const platform::DisplayObject* object) {
        for (int i = indexOf(object); i >= 0; i = indexOf(object)) {
            objects.erase(objects.begin() + i);
            placements.erase(placements.begin() + i);
        }
    }
    size_t size() const { return objects.size(); }

    // Both vectors are public, so code that edits them directly must keep their lengths and order
    // in step.
    std::vector<std::shared_ptr<platform::DisplayObject>> objects;
    std::vector<Placement> placements;
};

} // namespace pellix
