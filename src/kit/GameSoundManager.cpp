/*
 * Maps sound ids to file paths and keeps one sound object per id, with separate maps for effects
 * and music. getRescource() or readTable() fills the path table and preloads a fixed list of
 * effects; playSound() and playMusic() then build what is missing and ask the object for a
 * channel. Turning isON off keeps new effects from starting, while isMusic only sets the volume of
 * music, which starts either way.
 */
#include "kit/GameSoundManager.h"

#include "kit/GameSoundObject.h"
#include "kit/RunSettings.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/XmlResource.h"
#include "platform/ResetList.h"
#include "platform/Xml.h"

namespace pondaro {

// An id listed here that the table lacks still gets an object, built with an empty path.
const std::vector<std::string>& GameSoundManager::preloadList() {
    static const std::vector<std::string> list = {
        "sfx_coconut",    "sfx_fire_02", "sfx_fire_03",      "sfx_fire_04", "sfx_centerBasket", "sfx_spawnerLaunch",
        "sfx_basketSide", "row_adder",   "sfx_starAchieved", "sfx_impact1", "sfx_impact2",      "sfx_impact3"};
    return list;
}

// Ids not listed keep the object's default of 6 channels. With a cap of 2, a third overlapping
// "sfx_basketSide" is dropped.
const std::map<std::string, int>& GameSoundManager::channelCaps() {
    static const std::map<std::string, int> caps = {
        {"sfx_centerBasket", 2}, {"sfx_basketSide", 2}, {"sfx_spawnerLaunch", 2}};
    return caps;
}

void GameSoundManager::getRescource() {
    auto res =
        RunSettings::resManager ? RunSettings::resManager->getReferenceAs<pellix::XmlResource>("sound_xml") : nullptr;
    // Without a manager or loaded data all three maps are emptied, so no path of an earlier table
    // stays in use.
    if (!res || !res->getData()) {
        s_table.clear();
        s_effects.clear();
        s_music.clear();
        return;
    }
    readTable(*res->getData());
}

void GameSoundManager::readTable(const platform::XmlDocument& table) {
    s_table.clear();
    for (pugi::xml_node item : platform::xml::children(table.root(), "item")) {
        auto id = platform::xml::attr(item, "id");
        if (!id) continue;
        // A repeated id keeps the path of its last item.
        s_table[*id] = platform::xml::attr(item, "sourcePath", "");
    }
    // An object takes its path once, at construction, so those built from the former table go
    // before the preload makes new ones.
    s_effects.clear();
    s_music.clear();
    for (auto& id : preloadList()) makeEffect(id);
}

std::shared_ptr<GameSoundObject> GameSoundManager::makeEffect(const std::string& id) {
    // A new id gets a null slot here that is filled at once. The cap is set only at that moment;
    // later calls return the same object.
    auto& slot = s_effects[id];
    if (!slot) {
        slot = std::make_shared<GameSoundObject>(pathOf(id), true);
        auto cap = channelCaps().find(id);
        if (cap != channelCaps().end()) slot->channelPoolCapability = cap->second;
    }
    return slot;
}

std::string GameSoundManager::pathOf(const std::string& id) {
    auto it = s_table.find(id);
    return it == s_table.end() ? std::string() : it->second;
}

std::shared_ptr<GameSoundObject> GameSoundManager::effectObject(const std::string& id) {
    auto it = s_effects.find(id);
    return it == s_effects.end() ? nullptr : it->second;
}

std::shared_ptr<GameSoundObject> GameSoundManager::musicObject(const std::string& id) {
    auto it = s_music.find(id);
    return it == s_music.end() ? nullptr : it->second;
}

void GameSoundManager::playSound(const std::string& id, int repeatCount, bool isStopChanel) {
    // Checked before makeEffect(), so an effect that is switched off is not even loaded.
    if (!isON) return;
    makeEffect(id)->playSound(id, repeatCount, isStopChanel);
}

void GameSoundManager::playMusic(const std::string& id, int repeatCount, bool isStopChanel) {
    auto& slot = s_music[id];
    if (!slot) slot = std::make_shared<GameSoundObject>(pathOf(id), false);
    // Started before the volume is set: a new channel begins at full volume, and setSoundVolume()
    // reaches only channels already in the pool.
    slot->playSound(id, repeatCount, isStopChanel);
    // Music always starts; the switch only decides whether it is heard.
    setAllMusicVolume(isMusic ? 100 : 0);
}

bool GameSoundManager::isPlaying(const std::string& id) {
    auto o = effectObject(id);
    return o && o->isPlaying();
}

void GameSoundManager::closeSound(const std::string& id) {
    if (auto o = effectObject(id)) o->closeSound();
}

void GameSoundManager::closeMusic(const std::string& id) {
    if (auto o = musicObject(id)) o->closeSound();
}

void GameSoundManager::setSoundVolume(const std::string& id, double percent) {
    if (auto o = effectObject(id)) o->setSoundVolume(percent);
}

void GameSoundManager::setMusicVolume(const std::string& id, double percent) {
    if (auto o = musicObject(id)) o->setSoundVolume(percent);
}

void GameSoundManager::setAllSoundVolume(double percent) {
    for (auto& [id, o] : s_effects) o->setSoundVolume(percent);
}

void GameSoundManager::setAllMusicVolume(double percent) {
    for (auto& [id, o] : s_music) o->setSoundVolume(percent);
}

void GameSoundManager::closeSoundAndMusic() {
    if (isON) {
        setAllSoundVolume(0);
        s_effectsPaused = true;
    }
    if (isMusic) {
        setAllMusicVolume(0);
        s_musicPaused = true;
    }
}

void GameSoundManager::openSoundAndMusic() {
    // If the switch is off now, the flag stays set, and a later call with the switch on still
    // restores the volume.
    if (isON && s_effectsPaused) {
        setAllSoundVolume(100);
        s_effectsPaused = false;
    }
    if (isMusic && s_musicPaused) {
        setAllMusicVolume(100);
        s_musicPaused = false;
    }
}

void GameSoundManager::closeAllSoundMusic() {
    for (auto& [id, o] : s_effects) o->completeCloseSound();
    for (auto& [id, o] : s_music) o->completeCloseSound();
}

void GameSoundManager::release() {
    // Stopped explicitly, because a caller may still hold an object from effectObject() or
    // musicObject(), and then clearing the maps would not end its channels.
    closeAllSoundMusic();
    s_effects.clear();
    s_music.clear();
}

void GameSoundManager::resetForTests() {
    isON = true;
    isMusic = true;
    s_table.clear();
    s_effects.clear();
    s_music.clear();
    s_effectsPaused = false;
    s_musicPaused = false;
}

namespace {
// The variable exists for its initializer, which registers the reset at program start.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GameSoundManager", [] { GameSoundManager::resetForTests(); });
} // namespace

} // namespace pondaro
