#include "tools/pagina/vista_disegno.h"

#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace binario {

namespace {

// Squared distance, so that the inner loop needs no square root.
double distanza2(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const double ex = px - (ax + t * dx);
  const double ey = py - (ay + t * dy);
  return ex * ex + ey * ey;
}

}  // namespace

double distanza_dal_segmento(double px, double py, double ax, double ay, double bx, double by) {
  return std::sqrt(distanza2(px, py, ax, ay, bx, by));
}

namespace {

// The point strictly between a and b farthest from the segment a-b (the
// first of equals) and its squared distance; -1 and `a` when there is none. Each distance is
// that of distanza2, to the last bit: the page must not change with the
// machine's vector width.
struct piu_lontano {
  double d2 = -1;
  size_t i = 0;
};

piu_lontano cerca_piu_lontano(const double* x, const double* y, size_t a, size_t b) {
  piu_lontano r{-1, a};
  const double ax = x[a], ay = y[a];
  const double dx = x[b] - ax, dy = y[b] - ay;
  const double l2 = dx * dx + dy * dy;
  size_t i = a + 1;
#if defined(__SSE2__)
  // Two points at a time: the same operations in the same order, lane by
  // lane, with the clamp of t as a max and a min (t is finite here).
  if (l2 > 0) {
    const __m128d vax = _mm_set1_pd(ax), vay = _mm_set1_pd(ay);
    const __m128d vdx = _mm_set1_pd(dx), vdy = _mm_set1_pd(dy), vl2 = _mm_set1_pd(l2);
    const __m128d zero = _mm_setzero_pd(), uno = _mm_set1_pd(1);
    for (; i + 1 < b; i += 2) {
      const __m128d px = _mm_loadu_pd(x + i), py = _mm_loadu_pd(y + i);
      const __m128d n = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(px, vax), vdx), _mm_mul_pd(_mm_sub_pd(py, vay), vdy));
      const __m128d t = _mm_min_pd(_mm_max_pd(_mm_div_pd(n, vl2), zero), uno);
      const __m128d ex = _mm_sub_pd(px, _mm_add_pd(vax, _mm_mul_pd(t, vdx)));
      const __m128d ey = _mm_sub_pd(py, _mm_add_pd(vay, _mm_mul_pd(t, vdy)));
      double d[2];
      _mm_storeu_pd(d, _mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey)));
      if (d[0] > r.d2) r = {d[0], i};
      if (d[1] > r.d2) r = {d[1], i + 1};
    }
  }
#endif
  for (; i < b; ++i) {
    const double d = distanza2(x[i], y[i], ax, ay, x[b], y[b]);
    if (d > r.d2) r = {d, i};
  }
  return r;
}

// Douglas-Peucker over [primo, ultimo], both already kept.
void semplifica_pezzo(const std::vector<double>& x, const std::vector<double>& y, size_t primo, size_t ultimo,
                      double tolleranza2, std::vector<bool>& tenuto) {
  std::vector<std::pair<size_t, size_t>> da_fare{{primo, ultimo}};
  while (!da_fare.empty()) {
    const auto [a, b] = da_fare.back();
    da_fare.pop_back();
    const piu_lontano p = cerca_piu_lontano(x.data(), y.data(), a, b);
    if (p.d2 <= tolleranza2) continue;
    tenuto[p.i] = true;
    da_fare.emplace_back(a, p.i);
    da_fare.emplace_back(p.i, b);
  }
}

// A line winding over hundreds of kilometres would make the first segments
// span all of it; pieces of this many metres, their ends kept, bound the work
// of each split while every dropped point still keeps within the tolerance.
constexpr size_t kMetriPezzo = 2000;

}  // namespace

std::vector<int32_t> semplifica(const std::vector<double>& x, const std::vector<double>& y, double tolleranza) {
  const size_t n = x.size() < y.size() ? x.size() : y.size();
  std::vector<bool> tenuto(n, false);
  for (size_t a = 0; a < n; a += kMetriPezzo) {
    const size_t b = a + kMetriPezzo < n ? a + kMetriPezzo : n - 1;
    tenuto[a] = tenuto[b] = true;
    if (b > a) semplifica_pezzo(x, y, a, b, tolleranza * tolleranza, tenuto);
  }
  std::vector<int32_t> metri;
  for (size_t i = 0; i < n; ++i)
    if (tenuto[i]) metri.push_back(static_cast<int32_t>(i));
  return metri;
}

std::vector<tratto> tratti_da_celle(const std::vector<double>& per_cella, int32_t metri_per_cella) {
  std::vector<tratto> tratti;
  for (size_t i = 0; i < per_cella.size(); ++i) {
    const int32_t inizio = static_cast<int32_t>(i) * metri_per_cella;
    if (!tratti.empty() && tratti.back().valore == per_cella[i]) {
      tratti.back().fine = inizio + metri_per_cella;
      continue;
    }
    tratti.push_back({inizio, inizio + metri_per_cella, per_cella[i]});
  }
  return tratti;
}

std::vector<punto_quota> quote_da_pendenze(const std::vector<tratto>& pendenze) {
  std::vector<punto_quota> quote;
  if (pendenze.empty()) return quote;
  double quota = 0;
  quote.push_back({pendenze.front().inizio, 0});
  for (const tratto& t : pendenze) {
    quota += t.valore * (t.fine - t.inizio) / 1000.0;
    quote.push_back({t.fine, quota});
  }
  return quote;
}

std::vector<tratto> curve_da_tracciato(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<tratto> curve;
  const size_t n = x.size() < y.size() ? x.size() : y.size();
  for (size_t m = 2; m < n; ++m) {
    const double dx = x[m - 1] - x[m - 2];
    const double dy = y[m - 1] - y[m - 2];
    const double nx = x[m] - x[m - 1];
    const double ny = y[m] - y[m - 1];
    const double l2 = dx * dx + dy * dy;
    if (l2 == 0) continue;
    // The traced keys give curvatures of 0.0001 and more: rounding to a
    // millionth removes the noise of the doubles and keeps every key apart.
    // A step that turns by less than a quarter of a millionth rounds to
    // straight: most steps of a line, told without a division.
    const double giro = dx * ny - dy * nx;
    if (std::fabs(giro) * 4e6 < l2) continue;
    const double k = std::round(-giro / l2 * 1e6) / 1e6;
    // Step m runs from metre m - 1 to metre m.
    const int32_t metro = static_cast<int32_t>(m) - 1;
    if (k == 0) continue;
    if (!curve.empty() && curve.back().fine == metro && curve.back().valore == k) {
      curve.back().fine = metro + 1;
      continue;
    }
    curve.push_back({metro, metro + 1, k});
  }
  return curve;
}

}  // namespace binario
