#pragma once

#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "velvox/cstlallocator.h"

namespace velvox {

// The engine's string and containers: all of their memory comes from the
// memory provider. Keys compare byte by byte, case-sensitively.
using cString = std::basic_string<char, std::char_traits<char>, cSTLAllocator<char>>;

template <class T>
using cVector = std::vector<T, cSTLAllocator<T>>;

template <class T>
using cList = std::list<T, cSTLAllocator<T>>;

template <class T, class Compare = std::less<T>>
using cSet = std::set<T, Compare, cSTLAllocator<T>>;

template <class Key, class Value, class Compare = std::less<Key>>
using cMap = std::map<Key, Value, Compare, cSTLAllocator<std::pair<const Key, Value>>>;

}  // namespace velvox
