// The arithmetic of QueryUpdate: applying an update operator to one value. Any code
// other than the five changes nothing.
#pragma once

#include <cstdint>
#include <type_traits>

#include "db/db_types.h"

// The update operators, in the order of their characters "=+-*/".
enum UPDATE_OPERATOR {
    UPDATE_SET = 0,       // "="
    UPDATE_ADD = 1,       // "+"
    UPDATE_SUBTRACT = 2,  // "-"
    UPDATE_MULTIPLY = 3,  // "*"
    UPDATE_DIVIDE = 4,    // "/"
};

// Applies op with v to *field. Integer fields stay in their width and wrap on overflow
// (two's complement); division truncates toward zero. Division by zero leaves the field
// as it is, for floats too.
template <typename T>
void QueryUpdateFunction(int op, T* field, T v) {
    if constexpr (std::is_floating_point_v<T>) {
        switch (op) {
            case UPDATE_SET: *field = v; break;
            case UPDATE_ADD: *field += v; break;
            case UPDATE_SUBTRACT: *field -= v; break;
            case UPDATE_MULTIPLY: *field *= v; break;
            case UPDATE_DIVIDE:
                if (v != 0) *field /= v;
                break;
            default: break;
        }
    } else {
        static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "fields are at most 32-bit");
        // 64-bit arithmetic holds every result of two 32-bit operands.
        int64_t a = *field, b = v, result;
        switch (op) {
            case UPDATE_SET: result = b; break;
            case UPDATE_ADD: result = a + b; break;
            case UPDATE_SUBTRACT: result = a - b; break;
            case UPDATE_MULTIPLY: result = a * b; break;
            case UPDATE_DIVIDE:
                if (b == 0) return;
                result = a / b;
                break;
            default: return;
        }
        *field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(result));
    }
}

// Applies op UPDATE_SET, UPDATE_ADD or UPDATE_SUBTRACT part by part with the packed date in the low
// 32 bits of *v: the low byte counts days, the next byte months, the upper 16 bits years (1 is one
// day, 256 one month, 65536 one year). UPDATE_MULTIPLY and UPDATE_DIVIDE change nothing. No
// normalising: see MakeDateValid.
void QueryUpdateDateFunction(int op, dbDATE* date, const long* v);

// The same for a time with the low 24 bits of *v: the low byte counts seconds, the next
// minutes, the third hours (1 is one second, 256 one minute, 65536 one hour).
void QueryUpdateTimeFunction(int op, dbTIME* time, const long* v);
