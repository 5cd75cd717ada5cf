/* Prints the constants of src/processing/sine_constants.h from MPFR at 400
 * bits: the parts of pi/2, 2/pi, sin and cos of i/128 for i = 0..101 and
 * 1/n! for n = 1..30, each a double or a pair hi = RN(v), lo = RN(v - hi).
 *   cc scripts/gen_sine_constants.c -lmpfr -lgmp && ./a.out */
#include <mpfr.h>
#include <stdio.h>

static void splitPair(mpfr_t v, double *hi, double *lo) {
    mpfr_t rest;
    mpfr_init2(rest, 400);
    *hi = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(rest, v, *hi, MPFR_RNDN);
    *lo = mpfr_get_d(rest, MPFR_RNDN);
    mpfr_clear(rest);
}

int main(void) {
    mpfr_t halfPi, v, rest;
    mpfr_inits2(400, halfPi, v, rest, (mpfr_ptr)0);
    mpfr_const_pi(halfPi, MPFR_RNDN);
    mpfr_div_2ui(halfPi, halfPi, 1, MPFR_RNDN);

    /* pi/2 as 33 + 33 + 33 + 53 bits, each part truncated but the last. */
    const int bits[4] = {33, 33, 33, 53};
    mpfr_set(rest, halfPi, MPFR_RNDN);
    for (int i = 0; i < 4; ++i) {
        mpfr_t part;
        mpfr_init2(part, bits[i]);
        mpfr_set(part, rest, i < 3 ? MPFR_RNDZ : MPFR_RNDN);
        printf("constexpr double kHalfPi%d = %a;\n", i + 1, mpfr_get_d(part, MPFR_RNDN));
        mpfr_sub(rest, rest, part, MPFR_RNDN);
        mpfr_clear(part);
    }
    mpfr_ui_div(v, 1, halfPi, MPFR_RNDN);
    printf("constexpr double kTwoOverPi = %a;\n\n", mpfr_get_d(v, MPFR_RNDN));

    printf("constexpr SineCosine kSineCosineTable[] = {\n");
    for (int i = 0; i <= 101; ++i) {
        double sh, sl, ch, cl;
        mpfr_set_ui(v, i, MPFR_RNDN);
        mpfr_div_2ui(v, v, 7, MPFR_RNDN);
        mpfr_sin(rest, v, MPFR_RNDN);
        splitPair(rest, &sh, &sl);
        mpfr_cos(rest, v, MPFR_RNDN);
        splitPair(rest, &ch, &cl);
        printf("    {{%a, %a}, {%a, %a}},\n", sh, sl, ch, cl);
    }
    printf("};\n\nconstexpr Pair kInverseFactorial[] = {\n    {1.0, 0.0}, // 1/0!\n");
    mpfr_set_ui(v, 1, MPFR_RNDN);
    for (int n = 1; n <= 30; ++n) {
        double hi, lo;
        mpfr_div_ui(v, v, n, MPFR_RNDN);
        splitPair(v, &hi, &lo);
        printf("    {%a, %a}, // 1/%d!\n", hi, lo, n);
    }
    printf("};\n");
    mpfr_clears(halfPi, v, rest, (mpfr_ptr)0);
    return 0;
}
