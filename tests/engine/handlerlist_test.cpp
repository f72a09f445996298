// The handler walk: every handler registered when an event starts hears it
// exactly once, whatever the handlers do to the list meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/handlerlist.h"
#include "engine/soundfixture.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

using List = cHandlerList<ISourceEventHandler>;

// Counts its onStop events and runs a change to the list on each.
class ActingHandler : public ISourceEventHandler {
public:
    void onUpdate() override {}
    void onRelease() override {}
    void onPlay() override {}
    void onStop() override {
        ++heard;
        if (action) action();
    }
    void onPause() override {}

    int heard = 0;
    std::function<void()> action;
};

// Handlers a to k; the list starts as `registered` (letters, duplicates
// allowed), `act` gives each letter's change, and `heard` what each has heard
// after two events.
struct WalkCase {
    const char* name;
    const char* registered;
    std::function<void(std::map<char, ActingHandler>&, List&)> act;
    std::map<char, int> heard;
};

const WalkCase kWalkCases[] = {
    {"a removes itself", "abc",
     [](auto& h, List& list) { h['a'].action = [&] { list.remove(&h['a']); }; },
     {{'a', 1}, {'b', 2}, {'c', 2}}},
    {"a removes the next one", "abc",
     [](auto& h, List& list) { h['a'].action = [&] { list.remove(&h['b']); }; },
     {{'a', 2}, {'b', 1}, {'c', 2}}},
    {"b removes the one before it", "abc",
     [](auto& h, List& list) { h['b'].action = [&] { list.remove(&h['a']); }; },
     {{'a', 1}, {'b', 2}, {'c', 2}}},
    {"a clears the list", "abc",
     [](auto& h, List& list) { h['a'].action = [&] { list.clear(); }; },
     {{'a', 1}, {'b', 1}, {'c', 1}}},
    {"a adds d, which hears from the next event on", "ab",
     [](auto& h, List& list) { h['a'].action = [&] { list.add(&h['d']); }; },
     {{'a', 2}, {'b', 2}, {'d', 1}}},
    {"a, registered twice, removes itself", "aab",
     [](auto& h, List& list) { h['a'].action = [&] { list.remove(&h['a']); }; },
     {{'a', 2}, {'b', 2}}},
    {"b removes itself and adds e", "abc",
     [](auto& h, List& list) {
         h['b'].action = [&] {
             list.remove(&h['b']);
             list.add(&h['e']);
         };
     },
     {{'a', 2}, {'b', 1}, {'c', 2}, {'e', 1}}},
    {"a long list: a removes b and itself", "abcdefghij",
     [](auto& h, List& list) {
         h['a'].action = [&] {
             list.remove(&h['b']);
             list.remove(&h['a']);
         };
     },
     {{'a', 1}, {'b', 1}, {'c', 2}, {'d', 2}, {'e', 2}, {'f', 2}, {'g', 2}, {'h', 2}, {'i', 2}, {'j', 2}}},
};

TEST(HandlerList, EveryHandlerRegisteredWhenAnEventStartsHearsItOnce) {
    for (const WalkCase& walk : kWalkCases) {
        SCOPED_TRACE(walk.name);
        std::map<char, ActingHandler> handlers;
        for (char letter : std::string("abcdefghijk")) handlers[letter];
        List list;
        for (const char* letter = walk.registered; *letter != '\0'; ++letter) list.add(&handlers[*letter]);
        walk.act(handlers, list);
        list.notify(&ISourceEventHandler::onStop);
        list.notify(&ISourceEventHandler::onStop);
        for (auto& [letter, handler] : handlers) {
            const auto expected = walk.heard.find(letter);
            EXPECT_EQ(handler.heard, expected != walk.heard.end() ? expected->second : 0) << letter;
        }
    }
}

class SoundHandlers : public velvox_test::ManagerFixture {};

// The same through a sound: a handler that unregisters itself from inside
// its notification, under the sound's own (re-entrant) lock.
TEST_F(SoundHandlers, AHandlerThatUnregistersItselfLetsTheNextOneHearTheEvent) {
    cAudioSource* sound = managedRawSound(velvox_test::tonePcm(440.0, 22050, 1, 16, 2205));
    ASSERT_NE(sound, nullptr);
    ActingHandler first, second;
    first.action = [&] { sound->unregisterEventHandler(&first); };
    sound->registerEventHandler(&first);
    sound->registerEventHandler(&second);
    sound->stop();
    sound->stop();
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 2);
}

}  // namespace
}  // namespace velvox
