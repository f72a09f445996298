// What a filter writes, read back from OpenAL Soft.
#include <vector>

#include "effects/filter.h"
#include "efxfixture.h"

namespace velvox {
namespace {

using velvox_test::EFXDeviceTest;
using velvox_test::FilterHandle;

using FilterReadBack = EFXDeviceTest;

// A new filter reports the Null type, unit gains and an update count of 0, and its OpenAL name
// already exists with AL_FILTER_NULL.
TEST_F(FilterReadBack, NewFilterExistsWithTypeNullAndNothingWritten) {
    FilterHandle filter = makeFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->getType(), FilterType::Null);
    EXPECT_FLOAT_EQ(filter->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(filter->getLowFrequencyVolume(), 1.0f);
    EXPECT_FLOAT_EQ(filter->getHighFrequencyVolume(), 1.0f);
    EXPECT_EQ(filter->getLastUpdated(), 0u);
    EXPECT_TRUE(filter->isValid());
    // getOpenALFilter belongs to cFilter, not to the handle's interface, hence the static_cast to
    // reach the OpenAL name.
    const ALuint name = static_cast<cFilter*>(filter.get())->getOpenALFilter();
    EXPECT_TRUE(readBack->isFilter(name));
    EXPECT_EQ(readBack->filterInt(name, AL_FILTER_TYPE), AL_FILTER_NULL);
}

// One gain parameter and the value expected to be read back from it.
struct FilterGain {
    ALenum parameter;
    float value;
};

// For each filter type, the OpenAL type it maps to and the gains that type carries.
struct FilterCase {
    const char* name;
    FilterType type;
    ALenum openALType;
    std::vector<FilterGain> written;
};

// The gains are set before the type, so the reads show they are written when the type is selected.
// Low-pass carries volume and high-frequency gain, high-pass volume and low-frequency gain, and
// band-pass all three.
TEST_F(FilterReadBack, EveryTypeWritesItsGains) {
    // Volume 0.5, low-frequency volume 0.25, high-frequency volume 0.75.
    const FilterCase cases[] = {
        {"low-pass", FilterType::LowPass, AL_FILTER_LOWPASS, {{AL_LOWPASS_GAIN, 0.5f}, {AL_LOWPASS_GAINHF, 0.75f}}},
        {"high-pass", FilterType::HighPass, AL_FILTER_HIGHPASS,
         {{AL_HIGHPASS_GAIN, 0.5f}, {AL_HIGHPASS_GAINLF, 0.25f}}},
        {"band-pass", FilterType::BandPass, AL_FILTER_BANDPASS,
         {{AL_BANDPASS_GAIN, 0.5f}, {AL_BANDPASS_GAINLF, 0.25f}, {AL_BANDPASS_GAINHF, 0.75f}}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        FilterHandle filter = makeFilter();
        ASSERT_NE(filter, nullptr);
        const ALuint name = static_cast<cFilter*>(filter.get())->getOpenALFilter();
        filter->setVolume(0.5f);
        filter->setLowFrequencyVolume(0.25f);
        filter->setHighFrequencyVolume(0.75f);
        filter->setType(c.type);
        EXPECT_TRUE(filter->isValid());
        // Three setters and one setType make 4, so every setter call counts.
        EXPECT_EQ(filter->getLastUpdated(), 4u);
        EXPECT_EQ(readBack->filterInt(name, AL_FILTER_TYPE), c.openALType);
        for (const FilterGain& gain : c.written) {
            EXPECT_FLOAT_EQ(readBack->filterFloat(name, gain.parameter), gain.value)
                << "parameter 0x" << std::hex << gain.parameter;
        }
        // Each setter writes at once while the type is selected.
        filter->setVolume(0.125f);
        // The first entry of each case is the type's volume parameter, so reading 0.125 shows the
        // volume setter writes at once.
        EXPECT_FLOAT_EQ(readBack->filterFloat(name, c.written.front().parameter), 0.125f);
    }
}

TEST_F(FilterReadBack, NullAndUnknownTypesWriteTheNullTypeAndSucceed) {
    FilterHandle filter = makeFilter();
    ASSERT_NE(filter, nullptr);
    const ALuint name = static_cast<cFilter*>(filter.get())->getOpenALFilter();
    filter->setType(FilterType::LowPass);
    ASSERT_EQ(readBack->filterInt(name, AL_FILTER_TYPE), AL_FILTER_LOWPASS);

    // 7 names no filter type: the filter keeps 7 as its type but writes AL_FILTER_NULL and stays
    // valid.
    filter->setType(static_cast<FilterType>(7));
    EXPECT_TRUE(filter->isValid());
    EXPECT_EQ(filter->getType(), static_cast<FilterType>(7));
    EXPECT_EQ(readBack->filterInt(name, AL_FILTER_TYPE), AL_FILTER_NULL);

    filter->setType(FilterType::LowPass);
    filter->setType(FilterType::Null);
    filter->setVolume(0.3f);
    EXPECT_TRUE(filter->isValid());
    EXPECT_EQ(filter->getLastUpdated(), 5u);
    EXPECT_EQ(readBack->filterInt(name, AL_FILTER_TYPE), AL_FILTER_NULL);
}

TEST_F(FilterReadBack, RejectedGainMakesTheFilterInvalidUntilItIsChanged) {
    FilterHandle filter = makeFilter();
    ASSERT_NE(filter, nullptr);
    const ALuint name = static_cast<cFilter*>(filter.get())->getOpenALFilter();
    filter->setType(FilterType::LowPass);
    // The filter keeps the rejected 2.0 as its value but becomes invalid.
    filter->setHighFrequencyVolume(2.0f);  // OpenAL allows 0 to 1
    EXPECT_FALSE(filter->isValid());
    EXPECT_FLOAT_EQ(filter->getHighFrequencyVolume(), 2.0f);
    filter->setVolume(0.5f);
    // An unrelated setter leaves the filter invalid; it becomes valid again only once the rejected
    // gain is set to a value in range.
    EXPECT_FALSE(filter->isValid()) << "every write of the type fails again";
    filter->setHighFrequencyVolume(0.5f);
    EXPECT_TRUE(filter->isValid());
    EXPECT_FLOAT_EQ(readBack->filterFloat(name, AL_LOWPASS_GAINHF), 0.5f);
}

TEST_F(FilterReadBack, DestructionDeletesTheOpenALFilter) {
    FilterHandle filter = makeFilter();
    ASSERT_NE(filter, nullptr);
    const ALuint name = static_cast<cFilter*>(filter.get())->getOpenALFilter();
    // Resetting the handle destroys the filter, after which OpenAL no longer recognises its name.
    filter.reset();
    EXPECT_FALSE(readBack->isFilter(name));
}

}  // namespace
}  // namespace velvox
