/*
 * Global new and delete are replaced by versions that record the address of each block they give
 * out or take back. The tests then check that objects made with VX_NEW, objects from
 * createAudioCapture and the engine's containers never show up in those records. Since a freed
 * address can be reused, each check resets a count just before the step it measures. The file also
 * covers reference counting (drop reports whether it deleted the object), the single standard
 * memory provider with its 2^32-1 byte limit, and cSTLAllocator's max_size, name tags, equality
 * and rebind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/standardmemoryprovider.h"
#include "velvox/containers.h"
#include "velvox/iaudiocapture.h"
#include "velvox/irefcounted.h"
#include "velvox/memoryoverride.h"

// The global allocation operators of this test program note the blocks they
// hand out and take back, so a test can show that engine objects never pass
// through them.
namespace {
// This is 65536 slots; past that the counts keep rising but addresses are no longer stored.
constexpr int kWatchedCapacity = 1 << 16;
void* globalNewBlocks[kWatchedCapacity];
void* globalDeleteBlocks[kWatchedCapacity];
std::atomic<int> globalNewCount{0};
std::atomic<int> globalDeleteCount{0};

void note(void** blocks, std::atomic<int>& count, void* block) {
    // fetch_add gives each call its own slot even when several threads allocate at once.
    const int index = count.fetch_add(1);
    if (index < kWatchedCapacity) blocks[index] = block;
}

bool noted(void** blocks, const std::atomic<int>& count, void* block) {
    // The search is clamped to the slots actually filled, because the count can run past the
    // capacity.
    const int total = std::min(count.load(), kWatchedCapacity);
    for (int i = 0; i < total; ++i) {
        if (blocks[i] == block) return true;
    }
    return false;
}
}  // namespace

void* operator new(size_t size) {
    // malloc(0) may return null, so zero is raised to one byte and a zero-size new is not mistaken
    // for a failure.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    note(globalNewBlocks, globalNewCount, block);
    return block;
}
// The address is recorded before it is freed and possibly handed out again.
void operator delete(void* block) noexcept {
    note(globalDeleteBlocks, globalDeleteCount, block);
    std::free(block);
}
// The sized form forwards to the plain delete, so both kinds of delete are recorded.
void operator delete(void* block, size_t) noexcept { operator delete(block); }

namespace velvox {
namespace {

class cCountedThing : public IRefCounted, public cMemoryOverride {
public:
    explicit cCountedThing(bool* destroyedFlag) : destroyed(destroyedFlag) {}
    // Sets the caller's flag, so a test can see that drop really ran the destructor.
    ~cCountedThing() override { *destroyed = true; }

private:
    bool* destroyed;
};

TEST(RefCounted, DropAtCountOneDeletesAndReportsIt) {
    bool destroyed = false;
    cCountedThing* thing = VX_NEW("velvox::test") cCountedThing(&destroyed);
    ASSERT_NE(thing, nullptr);
    // A new object starts with one reference, so one drop deletes it.
    EXPECT_EQ(thing->getReferenceCount(), 1);
    EXPECT_TRUE(thing->drop());
    EXPECT_TRUE(destroyed);
}

TEST(RefCounted, DropAtCountTwoKeepsTheObjectWithOneReference) {
    bool destroyed = false;
    cCountedThing* thing = VX_NEW("velvox::test") cCountedThing(&destroyed);
    thing->grab();
    EXPECT_FALSE(thing->drop());
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(thing->getReferenceCount(), 1);
    EXPECT_TRUE(thing->drop());
    EXPECT_TRUE(destroyed);
}

TEST(MemoryProvider, IsOneStandardProviderWithA32BitLimit) {
    IMemoryProvider* provider = getMemoryProvider();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider, getMemoryProvider());
    EXPECT_NE(dynamic_cast<cStandardMemoryProvider*>(provider), nullptr);
    EXPECT_EQ(provider->getMaxAllocationSize(), size_t{4294967295u});
    void* block = provider->allocate(64, __FILE__, __LINE__, "test");
    ASSERT_NE(block, nullptr);
    provider->deallocate(block);
    // A null pointer must be accepted without effect.
    provider->deallocate(nullptr);  // harmless
}

TEST(MemoryProvider, EngineObjectsNeverPassThroughGlobalNewOrDelete) {
    // Only what happens from here on counts: a block the global operators
    // handed out and took back earlier may be reused for an engine object.
    globalNewCount = 0;
    bool destroyed = false;
    cCountedThing* thing = VX_NEW("velvox::test") cCountedThing(&destroyed);
    IAudioCapture* capture = createAudioCapture(false);
    ASSERT_NE(capture, nullptr);
    void* thingBlock = thing;
    // dynamic_cast to void* yields the most-derived object's address, which is the allocated
    // block, while the interface pointer may be offset into it.
    void* captureBlock = dynamic_cast<void*>(capture);
    EXPECT_FALSE(noted(globalNewBlocks, globalNewCount, thingBlock));
    EXPECT_FALSE(noted(globalNewBlocks, globalNewCount, captureBlock));

    // Reset just before destruction, so only frees made by these two calls are searched.
    globalDeleteCount = 0;
    thing->drop();
    destroyAudioCapture(capture);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(noted(globalDeleteBlocks, globalDeleteCount, thingBlock));
    EXPECT_FALSE(noted(globalDeleteBlocks, globalDeleteCount, captureBlock));
}

TEST(MemoryProvider, ContainersTakeTheirMemoryFromTheProvider) {
    // Counting calls rather than addresses catches any global new made by the containers.
    const int newCallsBefore = globalNewCount.load();
    {
        cString text(200, 'x');
        cVector<double> numbers(1000, 1.5);
        cMap<cString, int> table;
        // The key is longer than the string's small buffer, so storing it must allocate.
        table[cString("key that is longer than the small string buffer")] = 1;
        cList<int> list{1, 2, 3};
        cSet<int> set{4, 5, 6};
        EXPECT_EQ(text.size(), 200u);
        EXPECT_EQ(numbers[999], 1.5);
    }
    // The block has closed, so the containers' destructors have already run.
    EXPECT_EQ(globalNewCount.load(), newCallsBefore);
}

TEST(STLAllocator, MaxSizeIsTheProviderLimitWhateverTheElementSize) {
    // The limit stays the same for every element size; it is not divided by sizeof.
    EXPECT_EQ(cSTLAllocator<char>().max_size(), size_t{4294967295u});
    EXPECT_EQ(cSTLAllocator<double>().max_size(), size_t{4294967295u});
    struct Big {
        char bytes[4096];
    };
    EXPECT_EQ(cSTLAllocator<Big>().max_size(), size_t{4294967295u});
}

TEST(STLAllocator, TagsNameTheElementType) {
    EXPECT_STREQ(detail::stlAllocateTag<char>(), "velvox::cSTLAllocator<char>::allocate");
    EXPECT_STREQ(detail::stlAllocateTag<int>(), "velvox::cSTLAllocator<int>::allocate");
    using IntFloatPair = std::pair<const int, float>;
    EXPECT_STREQ(detail::stlAllocateTag<IntFloatPair>(),
                 "velvox::cSTLAllocator<std::pair<const int, float>>::allocate");
}

TEST(STLAllocator, IsStatelessAndRebinds) {
    cSTLAllocator<int> ints;
    // The converting constructor takes an allocator of another element type.
    cSTLAllocator<char> chars(ints);
    EXPECT_TRUE(ints == chars);
    EXPECT_FALSE(ints != chars);
    static_assert(std::is_same<cSTLAllocator<int>::rebind<long>::other, cSTLAllocator<long>>::value, "rebind");
    int* block = ints.allocate(10);
    ASSERT_NE(block, nullptr);
    // Construction and destruction happen separately from allocation and deallocation.
    ints.construct(block, 42);
    EXPECT_EQ(*block, 42);
    ints.destroy(block);
    ints.deallocate(block, 10);
}

}  // namespace
}  // namespace velvox
