/*
 * Builds one animation from its XML element, walking the frame children in order, turning frame
 * numbers into seconds and asking the lookup for each texture.
 */
#include "pellix/resource/AnimationData.h"

#include <cmath>

#include "pellix/resource/ContainerCheck.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace pellix {

AnimationData AnimationData::fromElement(pugi::xml_node element, const TextureLookup& lookup) {
    AnimationData d;
    d.name = element.attribute("name").value();
    d.fps = ContainerCheck::intAttr(element, "frameRate");
    d.pivotX = ContainerCheck::numberAttr(element, "pivotX");
    d.pivotY = ContainerCheck::numberAttr(element, "pivotY");
    d.scaleX = ContainerCheck::numberAttr(element, "scaleX");
    d.scaleY = ContainerCheck::numberAttr(element, "scaleY");
    // A scale of zero would shrink the picture to nothing, so it counts as 1.
    if (d.scaleX == 0) d.scaleX = 1;
    if (d.scaleY == 0) d.scaleY = 1;
    double previous = 0;
    for (pugi::xml_node frame = element.first_child(); frame; frame = frame.next_sibling()) {
        if (frame.type() != pugi::node_element) continue;
        double number = ContainerCheck::intAttr(frame, "number");
        // At frameRate 10, the numbers 2, 5 and 9 give 0.2, 0.3 and 0.4 seconds.
        double duration = (number - previous) / d.fps;
        // Moves on before the texture is looked up: if frame 5 has none, frame 9 still gets 0.4,
        // not 0.7.
        previous = number;
        // Names may be written on their own line inside the element.
        std::string textureName = platform::text::trim(platform::xml::text(frame));
        auto texture = lookup ? lookup(textureName) : nullptr;
        if (!texture) continue;
        d.textures.push_back(std::move(texture));
        d.durations.push_back(duration);
    }
    return d;
}

} // namespace pellix
