#pragma once
// The fastest run a train may make over a compiled line, as running-time
// calculations make it: accelerate as the train can, hold the limit, brake
// so as to be at a lower limit where it begins and keep it until the rear
// has passed its end, stop at every stopping station, dwell, set off again.
// The run is integrated by distance; the least time of each section between
// consecutive stations follows, and with the timetable's times its margin.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/records.h"

namespace binario {

// What the run reads of the compiled line, by metre from 0.
struct rallentamento_marcia {
  int32_t da = 0;  // metres, where the lower limit begins
  int32_t a = 0;   // and where it ends
  double kmh = 0;
};

struct stazione_marcia {
  std::string nome;     // Windows-1252 bytes, as the records hold it
  int32_t metro = 0;    // its stop point; where a passing train passes it
  bool ferma = true;
  int32_t orario = 0;   // seconds after midnight: leaving it, or arriving at the last
};

struct linea_marcia {
  // By grid cell: cell i covers metres 50 i to 50 (i + 1).
  std::vector<int32_t> limite_kmh;
  std::vector<int32_t> pendenza;  // per mille; positive climbs in the line's direction
  std::vector<int32_t> aderenza;  // per cent of dry rail
  // By metre, the plan's curvature in 1/m (sign dropped); empty for a straight line.
  std::vector<double> curvatura;
  std::vector<rallentamento_marcia> rallentamenti;
  std::vector<stazione_marcia> stazioni;
  int32_t vetture = 0;
  int32_t massa_frenata = 0;  // braked mass, per cent of the train's mass
};

// The line from the compiled grid and header records; `tracciato` may be
// null or empty, and the curves then add no resistance.
linea_marcia linea_da_tabelle(std::span<const cella> griglia, std::span<const voce> voci,
                              const tabella_tracciato* tracciato = nullptr);

// The train. With `costante` set, the constant model: fixed acceleration and
// deceleration on the level, a gradient taking g·i/1000 from one and adding
// it to the other, a point train with no running resistance. Otherwise the
// default train model of docs/marcia.md.
struct modello_treno {
  bool costante = false;
  double accelerazione = 0.5;   // m/s², constant model
  double decelerazione = 0.5;   // m/s², constant model
  // The default model.
  double massa_locomotiva_t = 72;
  double massa_vettura_t = 40;
  double lunghezza_locomotiva_m = 16;
  double lunghezza_vettura_m = 26.4;
  double potenza_kw = 2000;        // at the rail
  double masse_rotanti = 1.06;     // factor on the mass for the rotating parts
  // Running resistance, Davis form: A + B·V + C·V² newtons, V in km/h; A and
  // B per tonne of train, C for the locomotive plus C_vettura for each car.
  double davis_a_n_t = 15;
  double davis_b_n_t_kmh = 0.1;
  double davis_c_n_kmh2 = 0.35;
  double davis_c_vettura_n_kmh2 = 0.07;
  // Service braking: this deceleration at 100 % braked mass, in proportion.
  double decelerazione_al_100 = 0.45;  // m/s²
};

struct opzioni_marcia {
  modello_treno treno;
  double sosta_s = 30;   // least dwell at an intermediate stop
  double passo_m = 1;    // integration step
};

// One section between consecutive stations.
struct tratta {
  size_t da = 0;  // index into linea_marcia::stazioni
  size_t a = 0;
  int32_t metri = 0;
  // The least time from leaving `da` to leaving `a` (to arriving, for the
  // last); none when the train cannot make it (a climb it cannot start on).
  std::optional<double> minimo_s;
  int32_t orario_s = 0;  // the timetable's, midnight crossed where it is
  enum class verso_orario { avanti, oltre_mezzanotte, indietro } verso = verso_orario::avanti;
};

struct punto_marcia {
  double metro = 0;
  double kmh = 0;
  double limite_kmh = 0;  // the limit the front of the train keeps there
  double secondi = 0;     // since leaving the first station
};

struct esito_marcia {
  std::vector<tratta> tratte;
  std::vector<punto_marcia> marcia;  // one point every `passo_m`, first to last station
};

esito_marcia calcola_marcia(const linea_marcia& linea, const opzioni_marcia& opzioni);

// The timetable's time of the section from times `da` to `a`, seconds after
// midnight: a later one backwards by more than twelve hours crossed midnight.
tratta::verso_orario verso_di(int32_t da, int32_t a, int32_t* secondi);

// A margin below this share of the least time is less than railways allow
// for recovery.
inline constexpr double kMargineMinimo = 0.03;

}  // namespace binario
