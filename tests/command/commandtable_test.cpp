// The command table as a host finds it in the built library: read from the
// library file's section, parsed the way vxhost parses it, and checked
// against what the host relies on.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "vxhost/commandtable.h"
#include "vxhost/elfsection.h"

namespace {

// Parses the library's .velvox_commands section once per suite. Tests look up a row by id (the
// first match, or null) or collect every row with a name, because a name repeats for overloads.
class CommandTableInLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SetUpTestSuite runs once before any test in the suite, so every test shares this one
        // parsed table and none may change it.
        table = vxhost::parseCommandTable(vxhost::readElfSection(VELVOX_LIBRARY_PATH, ".velvox_commands"));
    }
    const vxhost::CommandRow* row(int id) {
        for (const auto& candidate : table.rows) {
            if (candidate.id == id) return &candidate;
        }
        return nullptr;
    }
    std::vector<const vxhost::CommandRow*> rowsNamed(const std::string& name) {
        std::vector<const vxhost::CommandRow*> found;
        for (const auto& candidate : table.rows) {
            if (candidate.name == name) found.push_back(&candidate);
        }
        return found;
    }
    // The table is static because the static SetUpTestSuite fills it before any fixture object
    // exists.
    static vxhost::CommandTable table;
};

vxhost::CommandTable CommandTableInLibrary::table;

// Ids 102 to 377 make 276 numbers, and leaving out 369 and 370 leaves 274. So 274 rows, no
// duplicate ids, the right bounds and each of those ids present together pin the set down exactly.
TEST_F(CommandTableInLibrary, Holds274RowsWithIds102To377But369And370) {
    EXPECT_EQ(table.formatVersion, 1);
    EXPECT_EQ(table.languageCode, 2057);
    ASSERT_EQ(table.rows.size(), 274u);
    std::set<int> ids;
    for (const auto& entry : table.rows) ids.insert(entry.id);
    EXPECT_EQ(ids.size(), 274u) << "an id appears twice";
    EXPECT_EQ(*ids.begin(), 102);
    EXPECT_EQ(*ids.rbegin(), 377);
    EXPECT_EQ(ids.count(369), 0u);
    EXPECT_EQ(ids.count(370), 0u);
    for (int id = 102; id <= 377; ++id) {
        if (id == 369 || id == 370) continue;
        EXPECT_EQ(ids.count(id), 1u) << "missing id " << id;
    }
}

// As the other tests read a row, the text before the first % is its name, the text between the two
// % signs its types, and the rest its function. A trailing [ or $[ belongs to the name.
TEST_F(CommandTableInLibrary, RowsAreKeptCharacterForCharacter) {
    const std::map<int, std::string> rows = {
        {102, "AL START%L%vxStart"},
        {104, "AL LOAD SOUND%LSL%vxLoadSound"},
        {109, "AL PLAY SOUND%L%vxPlaySound"},
        {365, "AL VERSION$[%S%vxGetALVersion"},
        {377, "AL EAX FOUR EMULATE SUPPORT[%L%vxEAX40EmuSupport"},
    };
    for (const auto& [id, text] : rows) {
        ASSERT_NE(row(id), nullptr) << id;
        EXPECT_EQ(row(id)->text, text);
    }
}

// Two rows share the name AL PLAY SOUND and differ only in their types, which separates
// vxPlaySound from vxPlaySoundRel. Each CENTRE/CENTER pair is two rows bound to one function.
TEST_F(CommandTableInLibrary, OverloadsAndSecondSpellings) {
    const auto play = rowsNamed("AL PLAY SOUND");
    ASSERT_EQ(play.size(), 2u);
    std::map<std::string, std::string> byTypes;
    for (const auto* entry : play) byTypes[entry->types] = entry->function;
    EXPECT_EQ(byTypes["L"], "vxPlaySound");
    EXPECT_EQ(byTypes["LL"], "vxPlaySoundRel");

    const struct {
        const char* first;
        const char* second;
        const char* function;
    } spellings[] = {
        {"AL SET DISTORTION EQ CENTRE", "AL SET DISTORTION EQ CENTER", "vxSetDistortionEQCentre"},
        {"AL GET DISTORTION EQ CENTRE[", "AL GET DISTORTION EQ CENTER[", "vxGetDistortionEQCentre"},
    };
    for (const auto& spelling : spellings) {
        ASSERT_EQ(rowsNamed(spelling.first).size(), 1u) << spelling.first;
        ASSERT_EQ(rowsNamed(spelling.second).size(), 1u) << spelling.second;
        EXPECT_EQ(rowsNamed(spelling.first)[0]->function, spelling.function);
        EXPECT_EQ(rowsNamed(spelling.second)[0]->function, spelling.function);
    }
}

TEST_F(CommandTableInLibrary, MisspeltFunctionNamesAreKept) {
    std::set<std::string> functions;
    for (const auto& entry : table.rows) functions.insert(entry.function);
    // The names are matched exactly as spelt, so renaming any of them fails this test.
    for (const char* name : {"vxGetEffectReverbDenisty", "vxSetEffectReverbDenisty", "vxGetFlangerdepth",
                             "vxGetDistortionLowPassCuttoff", "vxSetDistortionLowPassCutoff"}) {
        EXPECT_EQ(functions.count(name), 1u) << name;
    }
}

TEST_F(CommandTableInLibrary, TheLibraryExportsExactlyTheBoundRowsFunctions) {
    // RTLD_LOCAL keeps these symbols out of the global namespace, and dlsym on the handle searches
    // this library and its dependencies.
    void* library = dlopen(VELVOX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    size_t boundRows = 0;
    std::set<std::string> boundFunctions, unboundFunctions;
    for (const auto& entry : table.rows) {
        if (dlsym(library, entry.function.c_str()) != nullptr) {
            ++boundRows;
            boundFunctions.insert(entry.function);
        } else {
            unboundFunctions.insert(entry.function);
        }
    }
    // 274 rows less the 2 unbound rows leaves 272. The two spelling pairs put 4 rows on 2
    // functions, so the 272 rows name 270 distinct functions.
    EXPECT_EQ(boundRows, 272u);
    EXPECT_EQ(boundFunctions.size(), 270u) << "272 bound rows, two spellings sharing a function twice";
    // Only the two sound-data commands are not provided: their arguments are
    // not defined anywhere.
    EXPECT_EQ(unboundFunctions, (std::set<std::string>{"vxGetCompressedSize", "vxGetSoundByte"}));
    for (const char* present : {"vxReverbSupport", "vxPlaySoundRel", "vxGetALVersion", "vxSetDistortionEQCentre",
                                "vxGetDistortionEQCentre", "vxMakeEffect", "vxMakeFilter", "vxGetXRAMPercentFree",
                                "vxGetEffectReverbDenisty", "vxGetFlangerdepth", "vxGetDistortionLowPassCuttoff"}) {
        EXPECT_EQ(boundFunctions.count(present), 1u) << present;
    }
    dlclose(library);
}

}  // namespace
