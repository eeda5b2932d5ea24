/*
 * Ties a key's text to its field's value type.
 */
#pragma once

// FieldKey's own home.
template <class T>
struct FieldKey
{
    // Keeps only the pointer, so the text must outlive the key.
    constexpr explicit FieldKey(const char *key) : text(key) {}
    const char *text;
};

inline constexpr FieldKey<int> Example("example");
