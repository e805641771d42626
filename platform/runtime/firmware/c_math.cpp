// The mathematical functions, on the x87 unit and SSE2, which UEFI guarantees.
#include <cstdint>

namespace {

constexpr double NoFractionFrom = 0x1p52;

long double Log2(long double X) {
  long double Result;
  asm("fld1; fxch; fyl2x" : "=t"(Result) : "0"(X) : "st(7)");
  return Result;
}

long double Exp2(long double X) {
  long double Whole, Fraction, Result;
  asm("frndint" : "=t"(Whole) : "0"(X));
  asm("f2xm1" : "=t"(Fraction) : "0"(X - Whole));
  asm("fscale" : "=t"(Result) : "0"(Fraction + 1), "u"(Whole));
  return Result;
}

}  // namespace

extern "C" {

double trunc(double X) { return __builtin_fabs(X) < NoFractionFrom ? static_cast<double>(static_cast<int64_t>(X)) : X; }
double floor(double X) { return trunc(X) > X ? trunc(X) - 1 : trunc(X); }
double ceil(double X) { return -floor(-X); }
double round(double X) { return trunc(X) + trunc(2 * (X - trunc(X))); }
long lround(double X) { return static_cast<long>(round(X)); }

double modf(double X, double* Whole) {
  *Whole = trunc(X);
  return X - *Whole;
}

double fmod(double X, double Y) {
  long double Rest = X;
  constexpr uint16_t Incomplete = 0x400;
  uint16_t Status;
  // NOLINTNEXTLINE(bugprone-infinite-loop): the instruction writes the status word.
  do {
    asm("fprem; fnstsw %1" : "+t"(Rest), "=a"(Status) : "u"(static_cast<long double>(Y)));
  } while (Status & Incomplete);
  return static_cast<double>(Rest);
}

double frexp(double X, int* Exponent) {
  *Exponent = 0;
  if (X == 0 || !__builtin_isfinite(X)) return X;
  long double Significand, Power;
  asm("fxtract" : "=t"(Significand), "=u"(Power) : "0"(static_cast<long double>(X)));
  *Exponent = static_cast<int>(Power) + 1;
  return static_cast<double>(Significand / 2);
}

double sqrt(double X) {
  asm("sqrtsd %0, %0" : "+x"(X));
  return X;
}

double hypot(double X, double Y) { return sqrt(X * X + Y * Y); }

void sincos(double X, double* Sine, double* Cosine) {
  long double S, C;
  asm("fsincos" : "=t"(C), "=u"(S) : "0"(static_cast<long double>(X)));
  *Sine = static_cast<double>(S);
  *Cosine = static_cast<double>(C);
}

double sin(double X) {
  double Sine, Cosine;
  sincos(X, &Sine, &Cosine);
  return Sine;
}

double cos(double X) {
  double Sine, Cosine;
  sincos(X, &Sine, &Cosine);
  return Cosine;
}

double atan2(double Y, double X) {
  long double Angle;
  asm("fpatan" : "=t"(Angle) : "0"(static_cast<long double>(X)), "u"(static_cast<long double>(Y)) : "st(1)");
  return static_cast<double>(Angle);
}

double exp(double X) {
  constexpr long double Log2E = 1.44269504088896340736L;
  return static_cast<double>(Exp2(X * Log2E));
}

double pow(double X, double Y) {
  if (Y == 0) return 1;
  if (X == 0) return Y > 0 ? 0 : __builtin_inf();
  if (X < 0 && trunc(Y) == Y) return fmod(Y, 2) == 0 ? pow(-X, Y) : -pow(-X, Y);
  return static_cast<double>(Exp2(Y * Log2(X)));
}

float truncf(float X) { return static_cast<float>(trunc(X)); }
float floorf(float X) { return static_cast<float>(floor(X)); }
float ceilf(float X) { return static_cast<float>(ceil(X)); }
float roundf(float X) { return static_cast<float>(round(X)); }
long lroundf(float X) { return lround(X); }
float fmodf(float X, float Y) { return static_cast<float>(fmod(X, Y)); }
float sqrtf(float X) { return static_cast<float>(sqrt(X)); }
float hypotf(float X, float Y) { return static_cast<float>(hypot(X, Y)); }
float sinf(float X) { return static_cast<float>(sin(X)); }
float cosf(float X) { return static_cast<float>(cos(X)); }
float atan2f(float Y, float X) { return static_cast<float>(atan2(Y, X)); }
float expf(float X) { return static_cast<float>(exp(X)); }
float powf(float X, float Y) { return static_cast<float>(pow(X, Y)); }

void sincosf(float X, float* Sine, float* Cosine) {
  *Sine = sinf(X);
  *Cosine = cosf(X);
}

}  // extern "C"
