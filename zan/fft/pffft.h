#pragma once

#include <cstddef>

// Single-precision FFT on vectors of four floats: real and complex transforms of one size per setup,
// unscaled in both directions (forward then backward returns the input times N).
//
// Sizes: real setups take a positive multiple of 32, complex setups a positive multiple of 16; in both,
// N / 4 may have no prime factor other than 2, 3 and 5.
//
// Ordered frequency layouts:
//   complex: [Re X0, Im X0, Re X1, Im X1, ...] in natural order (the time side likewise);
//   real:    [X0, X(N/2), Re X1, Im X1, ..., Re X(N/2-1), Im X(N/2-1)].
// The internal layout (pffft_transform) groups four consecutive bins as a vector of real parts followed
// by a vector of imaginary parts; for a real spectrum X0 and X(N/2) sit in lane 0 of the first two vectors.
//
// All arrays start on 16-byte boundaries. A setup is read-only once made, so threads may share it.

struct PFFFT_Setup;

enum pffft_direction_t { PFFFT_FORWARD = 0, PFFFT_BACKWARD = 1 };
enum pffft_transform_t { PFFFT_REAL = 0, PFFFT_COMPLEX = 1 };

// Null when n is not an allowed size for the kind.
PFFFT_Setup *pffft_new_setup(int n, int kind);
// Whether pffft_new_setup takes the size, without making its tables.
bool pffft_size_supported(int n, int kind);
void pffft_destroy_setup(PFFFT_Setup *setup);
// The one setup of a size and kind, made at the first request and kept for the program's life, so that
// what makes many transforms of a few sizes (a FIR per DSP channel) pays for the tables once. Equal to
// what pffft_new_setup makes; null where that is. Threads may ask at the same time. Never destroy it.
const PFFFT_Setup *pffft_shared_setup(int n, int kind);
// The shared setup if it is made already, else null; never makes one nor waits for one being made.
const PFFFT_Setup *pffft_shared_setup_if_made(int n, int kind);

// work: null (scratch on the stack, or the heap for large sizes) or N floats (real) / 2N floats (complex).
// input may equal output.
void pffft_transform(const PFFFT_Setup *setup, const float *input, float *output, float *work,
                     int direction);
void pffft_transform_ordered(const PFFFT_Setup *setup, const float *input, float *output, float *work,
                             int direction);

// Forward: internal to ordered; backward: ordered to internal. input and output must differ.
void pffft_zreorder(const PFFFT_Setup *setup, const float *input, float *output, int direction);

// ab += a * b * scaling, bin by bin, on internal-layout spectra; the arrays may be the same.
void pffft_zconvolve_accumulate(const PFFFT_Setup *setup, const float *a, const float *b, float *ab,
                                float scaling);

// 64-byte aligned; null when memory is exhausted. Free with pffft_aligned_free (null is ignored).
void *pffft_aligned_malloc(std::size_t bytes);
void pffft_aligned_free(void *pointer);

int pffft_simd_size();
