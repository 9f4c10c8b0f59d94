// CompareVals: the relational operators of query statements on one numeric type.
#pragma once

// Operator codes of query statements, as the comparison functions receive them.
enum {
    QUERY_OP_EQUAL = 0,
    QUERY_OP_NOT_EQUAL = 1,
    QUERY_OP_LESS = 2,
    QUERY_OP_LESS_EQUAL = 3,
    QUERY_OP_GREATER = 4,
    QUERY_OP_GREATER_EQUAL = 5,
    QUERY_OP_CONTAINS = 6
};

// 1 when a (the record's value) stands in relation op (0..5) to b (the statement's value),
// else 0; any other op gives 0. Floats follow the usual rules: a NaN is unequal to
// everything and neither less nor greater.
template <typename T>
int CompareVals(int op, T a, T b) {
    switch (op) {
        case QUERY_OP_EQUAL: return a == b;
        case QUERY_OP_NOT_EQUAL: return a != b;
        case QUERY_OP_LESS: return a < b;
        case QUERY_OP_LESS_EQUAL: return a <= b;
        case QUERY_OP_GREATER: return a > b;
        case QUERY_OP_GREATER_EQUAL: return a >= b;
        default: return 0;
    }
}
