#pragma once

// Marks the few symbols that libvelvox.so exports; everything else is built
// with hidden visibility.
#define VELVOX_API __attribute__((visibility("default")))
