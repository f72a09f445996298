#include "decoders/cfilesourcefactory.h"

#include "decoders/filesource.h"
#include "decoders/memorysource.h"
#include "velvox/imemoryprovider.h"

namespace velvox {

namespace {

const char* const kCreateTag = "velvox::cFileSourceFactory::CreateDataSource";

// Lives from the loading of the library to its unloading.
cFileSourceFactory fileSourceFactory;

// A temporary byte block from the memory provider, given back on every path.
class cScopedBlock {
public:
    explicit cScopedBlock(int size)
        : block(getMemoryProvider()->allocate(static_cast<size_t>(size), __FILE__, __LINE__, kCreateTag)) {}
    ~cScopedBlock() { getMemoryProvider()->deallocate(block); }
    cScopedBlock(const cScopedBlock&) = delete;
    cScopedBlock& operator=(const cScopedBlock&) = delete;

    void* get() const { return block; }

private:
    void* block;
};

}  // namespace

cFileSourceFactory* getFileSourceFactory() { return &fileSourceFactory; }

// Locked once here, on the thread that loads the library, so the mutex exists
// before any other thread can reach the factory.
cFileSourceFactory::cFileSourceFactory() { cScopedLock lock(mutex); }

IDataSource* cFileSourceFactory::CreateDataSource(const char* filename, bool streamingRequested) {
    cScopedLock lock(mutex);
    IDataSource* file = VX_NEW(kCreateTag) cFileSource(filename);
    if (streamingRequested || file == nullptr || !file->isValid()) return file;
    IDataSource* memory = loadIntoMemory(file);
    if (memory == nullptr) {
        // Streaming instead: the decoder starts reading where the source
        // stands, so undo whatever the attempt to load it read.
        file->seek(0, false);
        return file;
    }
    file->drop();
    return memory;
}

// Returns a valid memory copy of the file, or null when none can be made.
IDataSource* cFileSourceFactory::loadIntoMemory(IDataSource* file) {
    const int size = file->getSize();
    if (size <= 0) return nullptr;
    cScopedBlock block(size);
    if (block.get() == nullptr) return nullptr;
    // Only the bytes actually read are kept: a file that shrank since it was
    // measured must not hand out the block's unwritten tail as sound.
    const int bytesRead = file->read(block.get(), size);
    IDataSource* memory = VX_NEW(kCreateTag) cMemorySource(block.get(), bytesRead, true);
    if (memory != nullptr && !memory->isValid()) {
        memory->drop();
        return nullptr;
    }
    return memory;
}

}  // namespace velvox
