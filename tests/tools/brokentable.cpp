// Libraries whose command tables vxhost must refuse, or which lack the host
// entry points; compiled once per case with TABLE_CASE set to one of:
//   1 no table section    2 an unsupported format version
//   3 a row without its three fields    4 a table without its NUL terminator
//   5 a good table, but no host entry points
#include <cstdint>

#if TABLE_CASE == 2
extern "C" __attribute__((used, section(".velvox_commands"))) const char table[] = "VELVOXCMD 2 2057\n1 FK A%L%fkA\n";
#elif TABLE_CASE == 3
extern "C" __attribute__((used, section(".velvox_commands"))) const char table[] = "VELVOXCMD 1 2057\n1 FK A%L%fkA\n2 FK B%L\n";
#elif TABLE_CASE == 4
extern "C" __attribute__((used, section(".velvox_commands"))) const char table[] = {'V', 'E', 'L', 'V', 'O', 'X', 'C', 'M',
                                                                                    'D', ' ', '1', ' ', '1', '\n'};
#elif TABLE_CASE == 5
extern "C" __attribute__((used, section(".velvox_commands"))) const char table[] = "VELVOXCMD 1 2057\n1 FK A%L%fkA\n";
#endif

extern "C" __attribute__((visibility("default"))) void fkA(int32_t) {}
