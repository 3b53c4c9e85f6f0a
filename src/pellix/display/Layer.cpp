/*
 * Turns one layer element of the menu XML into keyframes, then shows and moves the objects of the
 * keyframe that governs the current frame. setData comes first: it makes the objects, records
 * their placements, pairs the tween marks and shows frame 1. After that gotoAndStop stores a frame
 * and updateAllState lets update act on it. update compares the new list with the previous one,
 * changes the children to match and tells the owning clip what came and went, so that the clip's
 * name lookup follows the display.
 */
#include "pellix/display/Layer.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "pellix/display/VffClip.h"
#include "pellix/display/text/TextField.h"
#include "pellix/resource/ContainerCheck.h"
#include "pellix/resource/VffResource.h"
#include "platform/ScriptValue.h"
#include "platform/Xml.h"
#include "platform/display/Image.h"

namespace pellix {

namespace {

float num(pugi::xml_node e, const char* name) { return static_cast<float>(ContainerCheck::numberAttr(e, name)); }

} // namespace

// A movieclip is looked up in library_ first, so keyframes naming the same instance share one
// object, while a bitmap or text field is made anew for each element and replaces the library
// entry. The answer is null when a clip has no prototype to build or a texture is not found;
// setData then skips the element.
std::shared_ptr<platform::DisplayObject> Layer::makeObject(pugi::xml_node element, VffResource& resource) {
    std::string type = element.attribute("type").value();
    std::string instanceName = element.attribute("instanceName").value();
    std::shared_ptr<platform::DisplayObject> object;
    if (type == "movieclip") {
        auto it = library_.find(instanceName);
        if (it != library_.end()) return it->second;
        if (ContainerCheck::buildsPrototype(element))
            object = resource.buildClipByName(element.attribute("prototypeName").value());
    } else if (type == "bitmap") {
        if (auto texture = resource.getTextureByName(instanceName)) object = std::make_shared<platform::Image>(texture);
    } else if (type == "textfield") {
        auto toInt = [&](const char* n) { return platform::script::toInt32(ContainerCheck::numberAttr(element, n)); };
        // The attribute is read as a number: 0 and NaN both mean not bold, and bold == bold rules
        // out NaN, which is unequal to itself.
        double bold = platform::script::toNumber(std::string(element.attribute("bold").value()));
        object = TextField::create(
            toInt("width"), toInt("height"), element.attribute("text").value(), element.attribute("fontName").value(),
            num(element, "fontSize"), platform::script::toUint32(ContainerCheck::numberAttr(element, "color")),
            bold != 0 && bold == bold, element.attribute("filters").value(), element.attribute("hAlign").value());
    } else {
        throw std::runtime_error("It's can't be here.");
    }
    if (object) {
        library_[instanceName] = object;
        object->setName(instanceName);
    }
    return object;
}

int Layer::setData(pugi::xml_node layerElement, VffResource& resource) {
    struct Start {
        TweenValues values;
        std::shared_ptr<platform::DisplayObject> object;
    };
    std::vector<Start> starts;
    std::vector<TweenValues> ends;
    // A tween runs between the placements of its start and end elements.
    auto values = [](const DisplayList::Placement& p, int frame) {
        return TweenValues{frame, p.x, p.y, p.scaleX, p.scaleY, p.alpha, p.rotation};
    };
    for (pugi::xml_node keyframe : platform::xml::children(layerElement)) {
        int number = platform::script::toInt32(ContainerCheck::numberAttr(keyframe, "number"));
        std::string label = keyframe.attribute("label").value();
        if (!label.empty()) clip_->setLabelFrame(label, number);
        DisplayList& list = keyframes_[number] = DisplayList{};
        std::string script = keyframe.attribute("script").value();
        if (!script.empty()) scripts_[number] = script;
        for (pugi::xml_node element : platform::xml::children(keyframe)) {
            auto object = makeObject(element, resource);
            if (!object) continue;
            DisplayList::Placement p;
            p.x = num(element, "x");
            p.y = num(element, "y");
            p.pivotX = num(element, "centerPointX");
            p.pivotY = num(element, "centerPointY");
            p.scaleX = num(element, "scaleX");
            p.scaleY = num(element, "scaleY");
            p.alpha = num(element, "alpha");
            p.rotation = num(element, "rotate");
            p.depth = platform::script::toInt32(ContainerCheck::numberAttr(element, "depth"));
            list.add(object, p);
            if (ContainerCheck::numberAttr(element, "tweenStart") == 1) starts.push_back({values(p, number), object});
            if (ContainerCheck::numberAttr(element, "tweenEnd") == 1) ends.push_back(values(p, number));
        }
        frameCount_ = std::max(frameCount_, number);
    }
    // Starts and ends pair by document order, not by instance name. Surplus marks are ignored, so
    // three starts and two ends give two tweens. The object moved is that of the start element.
    for (size_t i = 0; i < starts.size() && i < ends.size(); ++i)
        tweens_.push_back(Tween{starts[i].values, ends[i], starts[i].object});
    update(1);
    return frameCount_;
}

void Layer::place(platform::DisplayObject& object, const DisplayList::Placement& p) {
    // Depth is set only for an object that is already a child, so numChildren() is at least 1 and
    // the clamp range is valid. With 3 children a depth of 5 becomes index 2.
    if (getChildIndex(&object) >= 0) setChildIndex(&object, std::clamp(p.depth, 0, numChildren() - 1));
    object.setX(p.x);
    object.setY(p.y);
    object.setPivotX(p.pivotX);
    object.setPivotY(p.pivotY);
    object.setScaleX(p.scaleX);
    object.setScaleY(p.scaleY);
    object.setAlpha(p.alpha);
    object.setRotation(p.rotation);
}

void Layer::update(int frame) {
    const DisplayList* list = &empty_;
    int governing = 0;
    bool hasGoverning = false;
    if (frame <= frameCount_) {
        // Finds the last keyframe at or before the frame. With keyframes 1, 10 and 20, frame 15
        // gives upper_bound 20, and one step back gives 10. Past frameCount_ the empty list stays,
        // so from frame 21 on this layer shows nothing.
        auto it = keyframes_.upper_bound(frame);
        if (it != keyframes_.begin()) {
            --it;
            governing = it->first;
            hasGoverning = true;
            list = &it->second;
        }
    }
    bool hit = hasGoverning && governing == frame;
    int governingKey = hasGoverning ? governing : INT32_MIN;

    // Hiding must come before showing, because elementHidden erases the property by name: a new
    // object that takes over the name registers after that erase and stays reachable.
    if (previousList_) {
        auto before = previousList_->objects; // removal can reach back into the lists
        for (auto& object : before) {
            if (list->contains(object.get())) continue;
            removeChild(object.get());
            clip_->elementHidden(object.get());
        }
    }
    // Objects that stay on show are placed again only when a keyframe is hit or the governing one
    // changes. On the frames between, placing them would wipe out the tween steps added so far.
    if (hit || governingKey != previousKeyframe_) {
        for (size_t i = 0; i < list->objects.size(); ++i) {
            auto& object = list->objects[i];
            if (previousList_ && previousList_->contains(object.get())) place(*object, list->placements[i]);
        }
    }
    auto now = *list;
    for (size_t i = 0; i < now.objects.size(); ++i) {
        auto& object = now.objects[i];
        if (getChildIndex(object.get()) >= 0) continue;
        addChild(object);
        clip_->elementShown(object);
        place(*object, now.placements[i]);
    }
    previousFrame_ = frame;
    previousList_ = list;
    previousKeyframe_ = governingKey;

    for (auto& t : tweens_) {
        // The steps add to the present values. From x 10 on frame 1 to x 50 on frame 5 the span is
        // 4 and the step 10, so playing frames 2, 3 and 4 gives 20, 30 and 40. The end frames are
        // left out because their keyframes place the objects themselves, and the strict test also
        // keeps span at 2 or more.
        if (!(t.start.frame < frame && frame < t.end.frame)) continue;
        float span = float(t.end.frame - t.start.frame);
        auto& o = *t.object;
        o.setX(o.x() + (t.end.x - t.start.x) / span);
        o.setY(o.y() + (t.end.y - t.start.y) / span);
        o.setScaleX(o.scaleX() + (t.end.scaleX - t.start.scaleX) / span);
        o.setScaleY(o.scaleY() + (t.end.scaleY - t.start.scaleY) / span);
        o.setAlpha(o.alpha() + (t.end.alpha - t.start.alpha) / span);
        o.setRotation(o.rotation() + (t.end.rotation - t.start.rotation) / span);
    }
}

void Layer::updateAllState() {
    // Since tween steps are relative, a second update for the same frame would move the objects
    // again; this keeps a stopped clip still.
    if (currentFrame_ != previousFrame_) update(currentFrame_);
}

void Layer::render(platform::Painter& painter, const platform::Matrix& parentMatrix, float parentAlpha) {
    // Holds the layer alive if drawing drops its last outside reference, as updateAllState still
    // uses it afterwards.
    auto keep = weak_from_this().lock();
    platform::Sprite::render(painter, parentMatrix, parentAlpha);
    updateAllState();
}

void Layer::removeFromDisplayList(const platform::DisplayObject* object) {
    // Changes the lists only. The object stays a child until the caller removes it, and library_
    // and tweens_ keep their references.
    for (auto& [n, list] : keyframes_) list.remove(object);
}

std::vector<int> Layer::keyframes() const {
    std::vector<int> out;
    for (auto& [n, l] : keyframes_) out.push_back(n);
    return out;
}

const DisplayList* Layer::keyframeList(int number) const {
    auto it = keyframes_.find(number);
    return it == keyframes_.end() ? nullptr : &it->second;
}

std::shared_ptr<platform::DisplayObject> Layer::libraryObject(const std::string& instanceName) const {
    auto it = library_.find(instanceName);
    return it == library_.end() ? nullptr : it->second;
}

void Layer::dispose() {
    if (isDisposed()) return;
    // A nested clip listed by several keyframes is one object: dispose it once.
    std::set<platform::DisplayObject*> done;
    std::vector<std::shared_ptr<platform::DisplayObject>> all;
    for (auto& [n, list] : keyframes_)
        for (auto& o : list.objects)
            if (done.insert(o.get()).second) all.push_back(o);
    for (auto& o : all) o->dispose();
    // This pointer may lead into keyframes_, so it is reset before the map is cleared.
    previousList_ = nullptr;
    keyframes_.clear();
    library_.clear();
    tweens_.clear();
    platform::Sprite::dispose();
}

} // namespace pellix
