#pragma once

#include "velvox/idatasource.h"

namespace velvox {

// Makes data sources for file names. A manager asks its registered factories
// in priority order.
class IDataSourceFactory {
public:
    virtual ~IDataSourceFactory() {}

    // Returns a new source that the caller owns (one reference), which may be
    // invalid, or null. Without streaming the factory may load the whole file
    // into memory.
    virtual IDataSource* CreateDataSource(const char* filename, bool streamingRequested) = 0;
};

}  // namespace velvox
