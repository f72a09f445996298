/*
 * Tests parseCommandTable on table text built in memory. A table is a header line giving format
 * version and language code, rows of "id name%types%function", and a NUL terminator. The tests
 * check that fields are split and classified in row order, and that overloads differing in
 * argument count and NUL padding after the terminator are accepted. They also check that each
 * malformed table throws TableError carrying the 1-based line of the fault and a fragment of the
 * expected message.
 */
#include <gtest/gtest.h>

#include "commandtable.h"

namespace vxhost {
namespace {

std::string table(const std::string& rows) { return "VELVOXCMD 1 2057\n" + rows + std::string(1, '\0'); }

TEST(CommandTable, ReadsHeaderAndRowsInOrder) {
    CommandTable parsed = parseCommandTable(table(
        "102 AL START%L%vxStart\n"
        "116 AL ERROR RESET%0%vxErrorReset\n"
        "150 AL MAKE SOUND FROM MEMORY%LRRLL%vxMakeSoundFromMemory\n"
        "186 AL AUDIO DEVICE NAME$[%SL%vxGetDeviceName\n"
        "365 AL VERSION$[%S%vxGetALVersion\n"));
    EXPECT_EQ(parsed.formatVersion, 1);
    EXPECT_EQ(parsed.languageCode, 2057);
    ASSERT_EQ(parsed.rows.size(), 5u);

    struct Expected {
        int id;
        const char* basicName;
        bool returns;
        char result;
        const char* arguments;
        const char* function;
    };
    // A name ending in "[" returns a value: the first type letter becomes the result and the rest
    // become the arguments. Example: "SL" gives result 'S' and arguments "L", with "[" dropped
    // from basicName.
    const Expected expected[] = {
        {102, "AL START", false, 0, "L", "vxStart"},
        {116, "AL ERROR RESET", false, 0, "", "vxErrorReset"},
        {150, "AL MAKE SOUND FROM MEMORY", false, 0, "LRRLL", "vxMakeSoundFromMemory"},
        {186, "AL AUDIO DEVICE NAME$", true, 'S', "L", "vxGetDeviceName"},
        {365, "AL VERSION$", true, 'S', "", "vxGetALVersion"},
    };
    // Indexing expected by parsed.rows.size() is bounded by the ASSERT of five rows above.
    for (size_t i = 0; i < parsed.rows.size(); ++i) {
        SCOPED_TRACE(expected[i].basicName);
        const CommandRow& row = parsed.rows[i];
        EXPECT_EQ(row.id, expected[i].id);
        EXPECT_EQ(row.basicName, expected[i].basicName);
        EXPECT_EQ(row.signature.returns, expected[i].returns);
        EXPECT_EQ(row.signature.result, expected[i].result);
        EXPECT_EQ(row.signature.arguments, expected[i].arguments);
        EXPECT_EQ(row.function, expected[i].function);
    }
    // name keeps the "[" that basicName drops.
    EXPECT_EQ(parsed.rows[3].name, "AL AUDIO DEVICE NAME$[");
    // A row taking nothing keeps "0" in types while its arguments stay empty.
    EXPECT_EQ(parsed.rows[1].types, "0");
}

// Row 162 has the same argument count as row 161 without clashing, because its name carries "[".
// Seven NULs after the terminator are accepted as padding.
TEST(CommandTable, AcceptsOverloadsThatDifferInArgumentCountAndPaddingAfterTheTerminator) {
    CommandTable parsed = parseCommandTable(table(
                                                "109 AL PLAY SOUND%L%vxPlaySound\n"
                                                "161 AL PLAY SOUND%LL%vxPlaySoundRel\n"
                                                "162 AL PLAY SOUND[%LL%vxSomethingElse\n") +
                                            std::string(7, '\0'));
    ASSERT_EQ(parsed.rows.size(), 3u);
    EXPECT_EQ(parsed.rows[1].function, "vxPlaySoundRel");
}

TEST(CommandTable, RefusesMalformedTables) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* message;
    };
    const std::string nul(1, '\0');
    // Lines count from 1 at the header. A fault between two rows, such as ids that do not
    // increase, is reported at the later row's line: 3 here.
    const Case cases[] = {
        {"no terminator", "VELVOXCMD 1 2057\n1 A%L%f\n", 1, "not terminated by a NUL byte"},
        {"empty", nul, 1, "empty table"},
        {"wrong magic", "VELVOXTAB 1 2057\n" + nul, 1, "the header must read"},
        {"missing language", "VELVOXCMD 1\n" + nul, 1, "the header must read"},
        {"other version", "VELVOXCMD 3 2057\n" + nul, 1, "table format 3 is not supported"},
        {"no id", table("AL START%L%vxStart\n"), 2, "must begin with its id"},
        {"ids not increasing", table("5 A%L%f\n5 B%L%g\n"), 3, "row ids must increase: 5 follows 5"},
        {"two fields", table("1 A%L\n"), 2, "three fields"},
        {"four fields", table("1 A%L%f%g\n"), 2, "three fields"},
        {"empty name", table("1 %L%f\n"), 2, "empty command name"},
        {"empty function", table("1 A%L%\n"), 2, "empty function name"},
        {"double space", table("1 AL  START%L%f\n"), 2, "single spaces"},
        {"space before [", table("1 AL START [%L%f\n"), 2, "single spaces"},
        {"empty types", table("1 A%%f\n"), 2, "empty type string"},
        {"bad letter", table("1 A%LX%f\n"), 2, "unknown type letter 'X'"},
        {"0 among letters", table("1 A%L0%f\n"), 2, "unknown type letter '0'"},
        {"returning without result", table("1 A[%0%f\n"), 2, "needs a result type letter"},
        {"returning with empty types", table("1 A[%%f\n"), 2, "needs a result type letter"},
        {"same name and count", table("1 A%L%f\n2 A%F%g\n"), 3, "rows 1 and 2 give \"A\" the same number of arguments"},
    };
    // Each case must throw TableError; returning normally means the bad table was accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseCommandTable(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const TableError& error) {
            EXPECT_EQ(error.line, c.line);
            // Only a fragment is matched, since the full message may add row and value details
            // around it.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace vxhost
