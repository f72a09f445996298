#pragma once

#include "engine/mutex.h"
#include "velvox/idatasourcefactory.h"

namespace velvox {

// Makes data sources for files on disk: the file source itself when the
// caller streams, otherwise a memory copy of the whole file so that playback
// never touches the disk again (the file source when the copy cannot be made).
class cFileSourceFactory : public IDataSourceFactory {
public:
    cFileSourceFactory();
    IDataSource* CreateDataSource(const char* filename, bool streamingRequested) override;

private:
    IDataSource* loadIntoMemory(IDataSource* file);

    cMutex mutex;
};

// The process-wide factory that every manager registers as "FileSystem".
cFileSourceFactory* getFileSourceFactory();

}  // namespace velvox
