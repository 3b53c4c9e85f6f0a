#pragma once
// Shared set-up of the framework root, scene host and resource manager tests.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PellixFixtures.h"
#include "pellix/Pellix.h"
#include "pellix/config/ConfigFileList.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/scene/SceneRegistry.h"
#include "platform/MainLoop.h"
#include "platform/Storage.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/Sprite.h"

namespace core {

// Everything the framework keeps between tests goes back to its start, and the application
// directory becomes an empty folder of this test's own.
inline std::string resetAll() {
    fixtures::resetFramework();
    std::string app = platform::Storage::storageDir() + "/app";
    std::filesystem::create_directories(app);
    platform::Storage::setApplicationDir(app);
    return app;
}

inline void writeFile(const std::string& relative, const std::string& content) {
    std::filesystem::path p = std::filesystem::path(platform::Storage::applicationDir()) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::string err;
    if (!platform::Storage::writeFileAtomic(p.string(), content, &err)) throw std::runtime_error(err);
}

inline void removeFile(const std::string& relative) {
    std::filesystem::remove(std::filesystem::path(platform::Storage::applicationDir()) / relative);
}

inline void writePng(const std::string& relative, const platform::Bitmap& bitmap) {
    std::filesystem::path p = std::filesystem::path(platform::Storage::applicationDir()) / relative;
    std::filesystem::create_directories(p.parent_path());
    platform::BitmapIO::savePNG(bitmap, p.string());
}

// An atlas description (imagePath relative to it) and its w x h picture of one colour, with
// one 4 x 4 sub-texture per name laid out in a row.
inline void writeAtlas(const std::string& xmlPath, const std::string& pngName, const std::vector<std::string>& names,
                       uint32_t argb) {
    std::string xml = "<TextureAtlas imagePath=\"" + pngName + "\">";
    for (size_t i = 0; i < names.size(); ++i)
        xml += "<SubTexture name=\"" + names[i] + "\" x=\"" + std::to_string(i * 4) +
               "\" y=\"0\" width=\"4\" height=\"4\"/>";
    xml += "</TextureAtlas>";
    writeFile(xmlPath, xml);
    auto slash = xmlPath.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : xmlPath.substr(0, slash + 1);
    writePng(dir + pngName, platform::Bitmap(int(std::max<size_t>(1, names.size())) * 4, 4, argb));
}

// Scene table and resource lists of a test, written as XML.
struct Tables {
    struct Scene {
        std::string name, className;
        std::vector<std::pair<std::string, std::string>> items; // type, id
    };
    std::vector<Scene> scenes;
    std::string image, animation, vff, xml, json; // item elements of each list

    void install() const {
        std::string s = "<config>";
        for (auto& sc : scenes) {
            s += "<scene name=\"" + sc.name + "\"";
            if (!sc.className.empty()) s += " class=\"" + sc.className + "\"";
            s += "><resource>";
            for (auto& [type, id] : sc.items) s += "<item type=\"" + type + "\" id=\"" + id + "\"/>";
            s += "</resource></scene>";
        }
        s += "</config>";
        pellix::ConfigFileList::SCENE_CONFIG.replaceForTests(s);
        pellix::ConfigFileList::IMAGE_RESOURCE_CONFIG.replaceForTests("<ImageResource>" + image + "</ImageResource>");
        pellix::ConfigFileList::ANIMATION_RESOURCE_CONFIG.replaceForTests("<AnimationResource>" + animation +
                                                                          "</AnimationResource>");
        pellix::ConfigFileList::VFF_RESOURCE_CONFIG.replaceForTests("<VFFResource>" + vff + "</VFFResource>");
        pellix::ConfigFileList::XML_RESOURCE_CONFIG.replaceForTests("<XMLResource>" + xml + "</XMLResource>");
        pellix::ConfigFileList::JSON_RESOURCE_CONFIG.replaceForTests("<JSONResource>" + json + "</JSONResource>");
    }
};

inline std::string item(const std::string& id, const std::string& path, const std::string& extra = "") {
    return "<item id=\"" + id + "\" path=\"" + path + "\"" + (extra.empty() ? "" : " " + extra) + "/>";
}

// Event types (with "@fraction" for progress) as they arrive on a dispatcher.
struct Recorder {
    std::vector<std::string> events;
    std::vector<double> fractions;
    std::vector<std::string> errors;

    void listen(platform::EventDispatcher& d, const std::vector<std::string>& types) {
        for (auto& t : types)
            d.addEventListener(t, [this](platform::Event& e) {
                events.push_back(e.type());
                if (auto f = e.dataAs<double>()) fractions.push_back(*f);
                if (auto s = e.dataAs<std::string>()) errors.push_back(*s);
            });
    }
    void listenAll(platform::EventDispatcher& d) {
        listen(d, {pellix::ResourceEvent::LOAD_PROGRESS, pellix::ResourceEvent::ALL_LOAD_COMPLETE,
                   pellix::ResourceEvent::LOAD_ERROR, pellix::ResourceEvent::RESTORE_START,
                   pellix::ResourceEvent::RESTORE_PROGRESS, pellix::ResourceEvent::RESTORE_COMPLETE});
    }
    void clear() {
        events.clear();
        fractions.clear();
        errors.clear();
    }
    size_t count(const std::string& type) const { return size_t(std::count(events.begin(), events.end(), type)); }
    std::vector<std::string> without(const std::string& type) const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e != type) out.push_back(e);
        return out;
    }
};

inline void drain() { platform::MainLoop::instance().drain(); }

// A framework root on the null (or software) back end whose root display object is a sprite,
// with its root-created step already run.
inline std::unique_ptr<pellix::Pellix>
makeRoot(platform::DisplayKit::Backend backend = platform::DisplayKit::Backend::Null, int heightAdjust = 0,
         bool debugOverride = false) {
    pellix::Pellix::StageOptions stage;
    stage.backend = backend;
    auto root = std::make_unique<pellix::Pellix>([] { return std::make_shared<platform::Sprite>(); }, stage, 7, 0,
                                                 heightAdjust, debugOverride);
    platform::MainLoop::instance().runUntil([&] { return root->renderingStarted(); });
    return root;
}

} // namespace core
