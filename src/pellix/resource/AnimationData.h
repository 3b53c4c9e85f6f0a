#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/display/Texture.h"

namespace pellix {

// One animation of an ".ani" container, shared by every instance of its name.
struct AnimationData {
    std::string name;
    double fps = 0;
    double pivotX = 0, pivotY = 0;
    double scaleX = 1, scaleY = 1;
    // Parallel, one entry per frame whose texture was found.
    std::vector<std::shared_ptr<platform::Texture>> textures;
    std::vector<double> durations; // seconds

    using TextureLookup = std::function<std::shared_ptr<platform::Texture>(const std::string& name)>;
    // Frame i lasts (number_i - number_(i-1)) / frameRate, from 0 for the first. A frame whose
    // texture is missing is left out with its duration; the next one still counts from its
    // number. The element must have passed ContainerCheck::checkAnimations.
    static AnimationData fromElement(pugi::xml_node element, const TextureLookup& lookup);
};

} // namespace pellix
