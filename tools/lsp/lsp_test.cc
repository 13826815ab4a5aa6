#include "tools/lsp/lsp.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <sstream>

#include "base/memfs.h"
#include "tools/diagnostica/compila_memoria.h"
#include "sources/chiavi.h"
#include "testing/processo.h"
#include "testing/scenario_prova.h"
#include "base/testo.h"

namespace binario::test {
namespace {

using json = nlohmann::json;

std::string inquadra(const std::string& corpo) { return "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo; }

std::string unisci(const std::vector<std::string>& righe) {
  std::string t;
  for (const std::string& r : righe) t += r + "\n";
  return t;
}

class ServerLsp : public CartellaTemporanea {
 protected:
  void SetUp() override {
    CartellaTemporanea::SetUp();
    dir_ = cartella("testi");
    uri_linea_ = "file://" + (dir_ / "Prova_linea.txt").string();
    uri_servizio_ = "file://" + (dir_ / "Prova_7-.txt").string();
  }

  void invia(const json& m) { ASSERT_TRUE(server_.gestisci(m.dump())); }
  void inizializza(json capacita = json::object()) {
    invia({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", {{"capabilities", capacita}}}});
    invia({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
  }
  void notifica(const std::string& metodo, const json& parametri) {
    invia({{"jsonrpc", "2.0"}, {"method", metodo}, {"params", parametri}});
  }
  void apri(const std::string& uri, const std::string& testo) {
    notifica("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "binario"}, {"version", 1}, {"text", testo}}}});
  }
  void cambia(const std::string& uri, const std::string& testo) {
    notifica("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", {{{"text", testo}}}}});
  }
  json richiedi(const std::string& metodo, const json& parametri) {
    const int id = ++ultimo_id_;
    invia({{"jsonrpc", "2.0"}, {"id", id}, {"method", metodo}, {"params", parametri}});
    for (const json& m : ricevuti_)
      if (m.contains("id") && m["id"] == id) return m;
    ADD_FAILURE() << "nessuna risposta a " << metodo;
    return json::object();
  }
  json in_posizione(const std::string& uri, int riga, int carattere) {
    return {{"textDocument", {{"uri", uri}}}, {"position", {{"line", riga}, {"character", carattere}}}};
  }
  // The diagnostics last published for `uri`; null when none were.
  json diagnostiche(const std::string& uri) {
    json ultime = nullptr;
    for (const json& m : ricevuti_)
      if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri) ultime = m["params"]["diagnostics"];
    return ultime;
  }
  void scrivi_linea_su_disco() { scrivi(dir_ / "Prova_linea.txt", testo(righe_linea_prova())); }

  std::vector<json> ricevuti_;
  server_lsp server_{[this](const json& m) { ricevuti_.push_back(m); }};
  std::filesystem::path dir_;
  std::string uri_linea_, uri_servizio_;
  int ultimo_id_ = 0;
};

TEST_F(ServerLsp, ConflittoSullaSuaRigaEDiagnosticheVuotePerLAltroTesto) {
  scrivi_linea_su_disco();
  inizializza();
  auto righe = righe_servizio_prova();
  righe[14] = righe[13];  // a second signal on the first one's cell
  apri(uri_servizio_, unisci(righe));

  const json d = diagnostiche(uri_servizio_);
  ASSERT_EQ(d.size(), 1u) << d.dump();
  // The range is the position field the compile blames, its code the check's name.
  const size_t posizione = righe[14].find("550");
  EXPECT_EQ(d[0]["range"]["start"]["line"], 14);
  EXPECT_EQ(d[0]["range"]["start"]["character"], posizione);
  EXPECT_EQ(d[0]["range"]["end"]["character"], posizione + 3);
  EXPECT_EQ(d[0]["severity"], 1);
  EXPECT_EQ(d[0]["code"], "segnale-cella-occupata");
  EXPECT_EQ(d[0]["relatedInformation"].at(0)["location"]["range"]["start"]["line"], 13);
  EXPECT_EQ(d[0]["source"], "binario");
  EXPECT_EQ(diagnostiche(uri_linea_), json::array());

  cambia(uri_servizio_, unisci(righe_servizio_prova()));
  EXPECT_EQ(diagnostiche(uri_servizio_), json::array());
}

TEST_F(ServerLsp, LaCoppiaSiCompilaInMemoriaSenzaToccareIlDisco) {
  scrivi_linea_su_disco();
  scrivi(dir_ / "Prova_7-.txt", testo(righe_servizio_prova()));
  inizializza();
  auto righe = righe_linea_prova();
  righe[1] = "lunghezza percorso,    9999999";
  apri(uri_linea_, unisci(righe));
  EXPECT_EQ(diagnostiche(uri_linea_).at(0)["range"]["start"]["line"], 1);

  std::vector<std::string> nomi;
  for (const auto& voce : std::filesystem::directory_iterator(dir_)) nomi.push_back(voce.path().filename().string());
  std::sort(nomi.begin(), nomi.end());
  EXPECT_EQ(nomi, (std::vector<std::string>{"Prova_7-.txt", "Prova_linea.txt"}));
  EXPECT_EQ(leggi(dir_ / "Prova_linea.txt"), testo(righe_linea_prova()));
}

TEST_F(ServerLsp, UnaCoppiaSenzaIlTestoDelServizioHaLaSuaDiagnostica) {
  inizializza();
  apri(uri_linea_, unisci(righe_linea_prova()));
  const json d = diagnostiche(uri_linea_);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0]["range"]["start"]["line"], 0);
  EXPECT_NE(d[0]["message"].get<std::string>().find("Prova_-.txt"), std::string::npos) << d.dump();
  EXPECT_TRUE(diagnostiche(uri_servizio_).is_null());
}

TEST_F(ServerLsp, ChiaveSbagliataDaUnaCorrezioneRapidaCheLaToglie) {
  scrivi_linea_su_disco();
  inizializza();
  auto righe = righe_servizio_prova();
  righe[13].replace(0, 7, "segnaIe");
  apri(uri_servizio_, unisci(righe));
  const json d = diagnostiche(uri_servizio_);
  ASSERT_EQ(d.size(), 1u) << d.dump();
  EXPECT_EQ(d[0]["severity"], 2);
  EXPECT_EQ(d[0]["range"], json::parse(R"({"start":{"line":13,"character":0},"end":{"line":13,"character":7}})"));

  const json azioni = richiedi("textDocument/codeAction", {{"textDocument", {{"uri", uri_servizio_}}},
                                                           {"range", d[0]["range"]},
                                                           {"context", {{"diagnostics", d}}}})["result"];
  ASSERT_EQ(azioni.size(), 1u) << azioni.dump();
  EXPECT_EQ(azioni[0]["kind"], "quickfix");
  const json modifica = azioni[0]["edit"]["changes"][uri_servizio_][0];
  EXPECT_EQ(modifica["newText"], "segnale");
  EXPECT_EQ(modifica["range"], d[0]["range"]);

  EXPECT_EQ(richiedi("textDocument/codeAction", {{"textDocument", {{"uri", uri_servizio_}}},
                                                 {"range", {{"start", {{"line", 2}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 0}}}}},
                                                 {"context", {{"diagnostics", json::array()}}}})["result"],
            json::array());
}

// What the compile will tell once it knows columns, related places and
// suggestions: the editor must show each where it belongs.
TEST_F(ServerLsp, ColonneNoteCorrelateESuggerimentiDelCompilatore) {
  scrivi_linea_su_disco();
  server_.usa_compilatore([this](const std::string& c, const std::string& l, const std::string& t, const std::optional<std::string>& tl,
                                 const std::optional<std::string>& ts) {
    esito_compilazione e = compila_in_memoria(c, l, t, tl, ts);
    for (diagnostica& d : e.errori) {
      d.correlati.clear();
      d.colonna = 9;
      d.fine_colonna = 17;
      d.id = "segnale-occupato";
      d.correlati.push_back({(dir_ / "Prova_7-.txt").string(), 14, 9, "il segnale già in questa cella"});
      d.suggerimento = "1500";
    }
    if (!e.errori.empty()) {
      diagnostica dopo = e.errori.front();
      dopo.dopo_arresto = true;
      dopo.riga = 16;
      e.errori.push_back(dopo);
    }
    return e;
  });
  inizializza();
  auto righe = righe_servizio_prova();
  righe[14] = righe[13];
  apri(uri_servizio_, unisci(righe));
  const json d = diagnostiche(uri_servizio_).at(0);
  EXPECT_EQ(d["code"], "segnale-occupato");
  EXPECT_EQ(d["range"], json::parse(R"({"start":{"line":14,"character":8},"end":{"line":14,"character":16}})"));
  EXPECT_EQ(diagnostiche(uri_servizio_).at(1)["severity"], 3);  // found after the reading stopped
  const json nota = d["relatedInformation"].at(0);
  EXPECT_EQ(nota["location"]["uri"], uri_servizio_);
  EXPECT_EQ(nota["location"]["range"]["start"], json::parse(R"({"line":13,"character":8})"));
  EXPECT_EQ(nota["message"], "il segnale già in questa cella");

  const json azioni = richiedi("textDocument/codeAction", {{"textDocument", {{"uri", uri_servizio_}}}, {"range", d["range"]},
                                                           {"context", {{"diagnostics", {d}}}}})["result"];
  ASSERT_EQ(azioni.size(), 1u);
  const json modifica = azioni[0]["edit"]["changes"][uri_servizio_][0];
  EXPECT_EQ(modifica["newText"], "1500");
  EXPECT_EQ(modifica["range"], d["range"]);
  cambia(uri_servizio_, unisci(righe_servizio_prova()));
  EXPECT_EQ(diagnostiche(uri_servizio_), json::array());
}

TEST_F(ServerLsp, HoverSullaChiaveESulValore) {
  scrivi_linea_su_disco();
  inizializza();
  apri(uri_servizio_, unisci(righe_servizio_prova()));
  struct caso {
    int riga, carattere;
    std::vector<std::string> attesi;
  } casi[] = {
      {13, 3, {"**segnale**", "\n1. posizione del segnale (posizione), m: il metro del segnale; valori da 0 a 1000000\n",
                "\n11. tempo del segnale (tempo), s: vale solo con sx = 2"}},
      {13, 12, {"**posizione del segnale (posizione)** (m) = `550`", "cella 12", "tipo 1"}},
      {8, 12, {"km 0.000", "zona -300 .. 300 m", "fermata alla cella 5"}},
      {11, 24, {"**velocità del rallentamento (velocità)** (km/h) = `30`", "inizio alla cella 51", "fine alla cella 55"}},
  };
  for (const caso& c : casi) {
    const json r = richiedi("textDocument/hover", in_posizione(uri_servizio_, c.riga, c.carattere))["result"];
    const std::string testo = r.at("contents").at("value");
    for (const std::string& a : c.attesi) EXPECT_NE(testo.find(a), std::string::npos) << c.riga << ": " << testo;
  }
  EXPECT_TRUE(richiedi("textDocument/hover", in_posizione(uri_servizio_, 7, 2))["result"].is_null());
}

TEST_F(ServerLsp, CompletamentoDelleChiaviDellaSezioneEDelleIntestazioni) {
  inizializza({{"textDocument", {{"completion", {{"completionItem", {{"snippetSupport", true}}}}}}}});
  auto righe = righe_servizio_prova();
  righe.insert(righe.begin() + 14, "");
  apri(uri_servizio_, unisci(righe));
  const json voci = richiedi("textDocument/completion", in_posizione(uri_servizio_, 14, 0))["result"];
  std::vector<std::string> etichette;
  for (const json& v : voci) etichette.push_back(v["label"]);
  EXPECT_EQ(std::count(etichette.begin(), etichette.end(), "segnale"), 1);
  EXPECT_EQ(std::count(etichette.begin(), etichette.end(), "stazione"), 0);
  EXPECT_EQ(std::count(etichette.begin(), etichette.end(), "[stazioni]"), 1);
  for (const json& v : voci) {
    if (v["label"] != "segnale") continue;
    EXPECT_EQ(v["insertText"], "segnale,${1:posizione},${2:sx},${3:s1},${4:s2},${5:s3},${6:rapp},${7:dx},${8:d1},${9:d2},${10:d3},${11:tempo}");
    EXPECT_EQ(v["insertTextFormat"], 2);
  }
  EXPECT_EQ(richiedi("textDocument/completion", in_posizione(uri_servizio_, 13, 10))["result"], json::array());
}

TEST_F(ServerLsp, SimboliPerSezioneConIMetri) {
  inizializza();
  apri(uri_servizio_, unisci(righe_servizio_prova()));
  const json s = richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", uri_servizio_}}}})["result"];
  std::vector<std::string> nomi;
  for (const json& sezione : s) {
    nomi.push_back(sezione["name"]);
    for (const json& figlio : sezione["children"]) nomi.push_back("  " + figlio["name"].get<std::string>());
  }
  EXPECT_EQ(nomi, (std::vector<std::string>{"[generale]", "[aderenze]", "[vel_limite]", "[stazioni]", "  stazione CASTRELO 0 m",
                                            "  stazione TORVELA 3000 m", "[rallentamenti]", "  rallentamento 2500 m", "[segnali]",
                                            "  segnale 550 m", "  segnale 1500 m", "[fine]"}));
  EXPECT_EQ(s[3]["range"]["end"]["line"], 9);
}

// What the client says it takes decides what it gets: a snippet only with
// snippet support, Markdown only where it comes first in its list.
TEST_F(ServerLsp, LeCapacitaDelClientDecidonoSnippetEMarkdown) {
  struct caso {
    std::string nome;
    json capacita;
    int formato;
    std::string inserito, tipo_hover;
  } casi[] = {
      {"nessuna", json::object(), 1, "segnale,", "markdown"},
      {"snippet e testo semplice",
       {{"textDocument",
         {{"completion", {{"completionItem", {{"snippetSupport", true}, {"documentationFormat", {"plaintext"}}}}}},
          {"hover", {{"contentFormat", {"plaintext", "markdown"}}}}}}},
       2, "segnale,${1:posizione},${2:sx},${3:s1},${4:s2},${5:s3},${6:rapp},${7:dx},${8:d1},${9:d2},${10:d3},${11:tempo}", "plaintext"},
      {"markdown prima", {{"textDocument", {{"hover", {{"contentFormat", {"markdown", "plaintext"}}}}}}}, 1, "segnale,", "markdown"},
  };
  for (const caso& c : casi) {
    server_lsp server([this](const json& m) { ricevuti_.push_back(m); });
    ricevuti_.clear();
    ASSERT_TRUE(server.gestisci(json({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", c.capacita}}}}).dump()));
    ASSERT_TRUE(server.gestisci(json({{"jsonrpc", "2.0"}, {"method", "didOpen"}}).dump()));
    server.gestisci(json({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                          {"params", {{"textDocument", {{"uri", uri_servizio_}, {"text", unisci(righe_servizio_prova())}}}}}}).dump());
    auto chiedi = [&](const std::string& metodo, const json& p) {
      server.gestisci(json({{"jsonrpc", "2.0"}, {"id", 9}, {"method", metodo}, {"params", p}}).dump());
      return ricevuti_.back()["result"];
    };
    const json voci = chiedi("textDocument/completion", in_posizione(uri_servizio_, 13, 0));
    int trovate = 0;
    for (const json& v : voci) {
      if (v["label"] != "segnale") continue;
      ++trovate;
      EXPECT_EQ(v["insertTextFormat"], c.formato) << c.nome;
      EXPECT_EQ(v["insertText"], c.inserito) << c.nome;
    }
    EXPECT_EQ(trovate, 1) << c.nome;
    const json h = chiedi("textDocument/hover", in_posizione(uri_servizio_, 13, 3))["contents"];
    EXPECT_EQ(h["kind"], c.tipo_hover) << c.nome;
    const std::string valore = h["value"];
    // No table pipes, which few editors' hovers draw; stars only in Markdown;
    // no field shows a 32-bit limit.
    EXPECT_EQ(valore.find('|'), std::string::npos) << valore;
    EXPECT_EQ(valore.find("**") == std::string::npos, c.tipo_hover == "plaintext") << valore;
    EXPECT_EQ(valore.find("2147483647"), std::string::npos) << valore;
    EXPECT_NE(valore.find("da 0 a 255"), std::string::npos) << valore;  // tempo, a byte
  }
}

// Requests of the fields: each with the reply it must get.
TEST_F(ServerLsp, SuggerimentiFirmaTokenEPieghe) {
  scrivi_linea_su_disco();
  inizializza();
  apri(uri_servizio_, unisci(righe_servizio_prova()));
  auto intervallo_righe = [](int da, int a) {
    return json{{"start", {{"line", da}, {"character", 0}}}, {"end", {{"line", a}, {"character", 0}}}};
  };
  const json testo = {{"uri", uri_servizio_}};

  // Inlay hints: the field before each value, the unit after it, and the
  // cell where a slowdown starts.
  const json suggerimenti = richiedi("textDocument/inlayHint", {{"textDocument", testo}, {"range", intervallo_righe(11, 11)}})["result"];
  std::vector<std::string> letti;
  for (const json& s : suggerimenti)
    letti.push_back(std::to_string(s["position"]["character"].get<int>()) + " " + s["label"].get<std::string>());
  EXPECT_EQ(letti, (std::vector<std::string>{"17 inizio:", "21 m, cella 51", "24 velocità:", "26 km/h", "29 lunghezza:", "32 m",
                                             "35 f_tt:", "39 f_ta:", "43 d_v:"}));
  EXPECT_EQ(suggerimenti[0]["kind"], 2);
  EXPECT_EQ(suggerimenti[1]["kind"], 1);

  // Signature help: the value the cursor is in, or the next after a comma.
  struct firma {
    int carattere, attivo;
  } firme[] = {{14, 0}, {18, 1}, {3, 0}};
  for (const firma& f : firme) {
    const json r = richiedi("textDocument/signatureHelp", in_posizione(uri_servizio_, 13, f.carattere))["result"];
    EXPECT_EQ(r["activeParameter"], f.attivo) << f.carattere;
    EXPECT_EQ(r["signatures"][0]["label"], "segnale, posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo");
    EXPECT_EQ(r["signatures"][0]["parameters"][0]["label"], json::parse("[9, 18]"));
    EXPECT_NE(r["signatures"][0]["parameters"][10]["documentation"].get<std::string>().find("da 0 a 255"), std::string::npos);
  }
  EXPECT_TRUE(richiedi("textDocument/signatureHelp", in_posizione(uri_servizio_, 12, 3))["result"].is_null());

  // Folding: each section with lines after its header.
  std::vector<std::pair<int, int>> pieghe;
  const json risposta_pieghe = richiedi("textDocument/foldingRange", {{"textDocument", testo}});
  for (const json& p : risposta_pieghe["result"]) pieghe.emplace_back(p["startLine"], p["endLine"]);
  EXPECT_EQ(pieghe, (std::vector<std::pair<int, int>>{{0, 2}, {3, 4}, {5, 6}, {7, 9}, {10, 11}, {12, 14}}));

  // Semantic tokens: a header, a line the reader passes over as a comment,
  // a key with its numbers, a text; columns in UTF-16 units past an
  // accented letter and a character beyond the BMP.
  const std::string uri_token = "file://" + (dir_ / "Token_9-.txt").string();
  apri(uri_token, "[generale]\n[segnali]\n  xyz, 5\nsegnale, 550, 2\nstazione, 0, 8, 300, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 30, 0, \xC3\x80\xF0\x9F\x9A\x82 X\n");
  const json pieni = richiedi("textDocument/semanticTokens/full", {{"textDocument", {{"uri", uri_token}}}})["result"]["data"];
  const std::vector<int> attesi = {0, 0, 10, 1, 0,  1, 0, 9, 1, 0,  1, 2, 6, 4, 0,  1, 0, 7, 0, 0,  0, 9, 3, 2, 0,
                                   0, 5, 1, 2, 0,  1, 0, 8, 0, 0};
  ASSERT_GE(pieni.size(), attesi.size() + 5 * 17) << pieni.dump();
  EXPECT_EQ(std::vector<int>(pieni.begin(), pieni.begin() + static_cast<long>(attesi.size())), attesi);
  const std::vector<int> nome(pieni.end() - 5, pieni.end());
  EXPECT_EQ(nome, (std::vector<int>{0, 3, 5, 3, 0}));  // À, the train (two units) and " X"
  const json parte = richiedi("textDocument/semanticTokens/range", {{"textDocument", {{"uri", uri_token}}}, {"range", intervallo_righe(2, 2)}})["result"]["data"];
  EXPECT_EQ(parte, json::parse("[2, 2, 6, 4, 0]"));
}

// The lines the reader passes over although a key opens them are dimmed
// like those no key opens: before the "[generale]" it looks for first, under
// a hyphen, and in the line text a key read in the other part.
TEST_F(ServerLsp, ITokenDelleRigheCheIlLettoreSalta) {
  inizializza();
  struct caso {
    std::string file, testo;
    std::vector<int> tipi;  // the first token's type on each line: 0 key, 1 header, 4 passed over
  } casi[] = {
      {"Parti_linea.txt",
       "pendenza, 0, 0\n[Generale]\nlunghezza percorso, 29000\npendenza, 100, 2\n[curve]\nsfondo uno, 3\n"
       "pendenza-x, 200, 1\npendenza, 300, 1\n",
       {4, 1, 0, 4, 1, 4, 4, 0}},
      {"Parti_9-.txt", "segnale, 550, 2\n[GENERALE]\nsegnale, 550, 2\nsegnale - due, 600, 2\n[segnali]\nsfondo uno, 3\n",
       {4, 1, 0, 4, 1, 4}},
      {"Senza_9-.txt", "[segnali]\nsegnale, 550, 2\n", {4, 4}},  // no "[generale]": nothing is read
  };
  for (const caso& c : casi) {
    const std::string uri = "file://" + (dir_ / c.file).string();
    apri(uri, c.testo);
    const json dati = richiedi("textDocument/semanticTokens/full", {{"textDocument", {{"uri", uri}}}})["result"]["data"];
    std::vector<int> tipi;
    for (size_t i = 0; i + 4 < dati.size(); i += 5)
      if (i == 0 || dati[i].get<int>() > 0) tipi.push_back(dati[i + 3].get<int>());
    EXPECT_EQ(tipi, c.tipi) << c.file;
  }
}

// Where the binary files keep another number than the one written, the hint
// after the value says which, by the field table's rule: a metre moved to
// its cell or its 50 m boundary, a speed in steps of 5 after the decimal is
// rounded half to even, a signal's time raised or dropped by its sx.
TEST_F(ServerLsp, IlSuggerimentoDiceIlValoreMemorizzato) {
  inizializza();
  struct caso {
    std::string riga, attesi;
  } casi[] = {
      {"segnale, 1610, 2, 4, 0, 0, 0, 0, 0, 0, 0, 50",
       "posizione:|m = 1600, cella 33|sx:|s1:|s2:|s3:|rapp:|dx:|d1:|d2:|d3:|tempo:|s = 101"},
      {"segnale, 1600, 1, 4, 0, 0, 0, 0, 0, 0, 0, 150", "posizione:|m, cella 33|sx:|s1:|s2:|s3:|rapp:|dx:|d1:|d2:|d3:|tempo:|s = 0"},
      {"segnale, 1600, 2, 4, 0, 0, 0, 0, 0, 0, 0, 150", "posizione:|m, cella 33|sx:|s1:|s2:|s3:|rapp:|dx:|d1:|d2:|d3:|tempo:|s"},
      {"velocita, 1010, 73", "posizione:|m = 1000|velocità:|km/h = 75"},
      {"velocita, 2000, 72.5", "posizione:|m|velocità:|km/h = 70"},
      {"abbattimento, 1500, 3", "posizione:|m = 1450|valore:"},
      {"aderenza, 0, 300", "posizione:|m|valore:"},  // beyond its byte: the reader refuses it
      {"segnale-2, 1610, 2, 4, 0, 0, 0, 0, 0, 0, 0, 50", ""},  // under a hyphen the reader never reads it
  };
  for (const caso& c : casi) {
    const std::string uri = "file://" + (dir_ / "Memo_9-.txt").string();
    apri(uri, "[generale]\n" + c.riga + "\n");
    const json r = richiedi("textDocument/inlayHint",
                            {{"textDocument", {{"uri", uri}}},
                             {"range", {{"start", {{"line", 1}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 0}}}}}})["result"];
    std::string letti;
    for (const json& h : r) letti += (letti.empty() ? "" : "|") + h["label"].get<std::string>();
    EXPECT_EQ(letti, c.attesi) << c.riga;
  }
  // Hover on the value says it too.
  const std::string uri = "file://" + (dir_ / "Memo_9-.txt").string();
  apri(uri, "[generale]\nvelocita, 1010, 73\n");
  const std::string h = richiedi("textDocument/hover", in_posizione(uri, 1, 17))["result"]["contents"]["value"];
  EXPECT_NE(h.find("memorizzato come 75"), std::string::npos) << h;
}

// The other text of the pair changed on disk: the open one hears of it.
TEST_F(ServerLsp, UnFileCambiatoSulDiscoRinnovaLeDiagnostiche) {
  scrivi_linea_su_disco();
  inizializza({{"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}});
  ASSERT_EQ(ricevuti_.back()["method"], "client/registerCapability");
  EXPECT_EQ(ricevuti_.back()["params"]["registrations"][0]["method"], "workspace/didChangeWatchedFiles");
  // The client's answer to the registration wants no reply.
  const size_t prima = ricevuti_.size();
  EXPECT_TRUE(server_.gestisci(R"({"jsonrpc":"2.0","id":"binario-osserva","result":null})"));
  EXPECT_EQ(ricevuti_.size(), prima);

  apri(uri_servizio_, unisci(righe_servizio_prova()));
  EXPECT_EQ(diagnostiche(uri_linea_), json::array());
  auto righe = righe_linea_prova();
  righe[1] = "lunghezza percorso,    9999999";
  scrivi(dir_ / "Prova_linea.txt", testo(righe));
  notifica("workspace/didChangeWatchedFiles", {{"changes", {{{"uri", uri_linea_}, {"type", 2}}}}});
  EXPECT_EQ(diagnostiche(uri_linea_).at(0)["range"]["start"]["line"], 1);
}

// The texts of a folder compiled in memory: the bytes of every file written
// and the codes of what was said.
struct compilato {
  std::map<std::string, std::string> file;
  std::vector<std::string> codici;
  bool operator==(const compilato&) const = default;
};

compilato compila_coppia(const std::string& linea, const std::string& treno, const std::string& testo_linea,
                         const std::string& testo_servizio) {
  MemFileSystem memoria;
  const std::string linea_file = "/c/" + linea + "_linea.txt", servizio_file = "/c/" + linea + "_" + treno + "-.txt";
  memoria.files()[linea_file] = testo_linea;
  memoria.files()[servizio_file] = testo_servizio;
  const esito_compilazione e = compila(memoria, {"/c", linea, treno});
  compilato c;
  for (const auto& [nome, byte] : memoria.files())
    if (nome != linea_file && nome != servizio_file) c.file[nome] = byte;
  c.codici.push_back(std::to_string(e.codice_errore));
  for (const diagnostica& d : e.errori) c.codici.push_back(std::to_string(d.codice) + " " + d.id + " " + std::to_string(d.riga));
  for (const avviso& a : e.avvisi) c.codici.push_back(a.id + " " + std::to_string(a.riga));
  return c;
}

TEST_F(ServerLsp, LaFormattazioneAlleneaSoloGliSpaziCheIlLettoreSalta) {
  inizializza();
  struct caso {
    std::string nome, testo;
    std::vector<std::string> attese;
  } casi[] = {
      {"F_1-.txt", "segnale, 550, 2\nsegnale,   1500,2\norologio,   10   29   40\n[fine]\nsegnale,1, 2\nsegnale, 300,4\n",
       {"0 segnale,  550, 2", "1 segnale, 1500, 2", "2 orologio, 10   29   40"}},
      {"F_linea.txt", "cartello_indicatore, 300, \"A,  B\"\ncartello_indicatore,1200,  \"C\"\nx \"aperta\ncartello_indicatore,1,2\n",
       {"0 cartello_indicatore,  300, \"A,  B\"", "1 cartello_indicatore, 1200, \"C\""}},
  };
  for (const caso& c : casi) {
    const std::string uri = "file://" + (dir_ / c.nome).string();
    apri(uri, c.testo);
    std::vector<std::string> righe;
    const json modifiche = richiedi("textDocument/formatting", {{"textDocument", {{"uri", uri}}}, {"options", {{"tabSize", 2}, {"insertSpaces", true}}}});
    for (const json& m : modifiche["result"])
      righe.push_back(std::to_string(m["range"]["start"]["line"].get<int>()) + " " + m["newText"].get<std::string>());
    EXPECT_EQ(righe, c.attese) << c.nome;
  }
  const json parte = richiedi("textDocument/rangeFormatting",
                              {{"textDocument", {{"uri", "file://" + (dir_ / "F_1-.txt").string()}}},
                               {"range", {{"start", {{"line", 1}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 0}}}}}})["result"];
  ASSERT_EQ(parte.size(), 2u) << parte.dump();
  EXPECT_EQ(parte[0]["newText"], "segnale, 1500, 2");
}

// Formatting never changes what the compile makes of a text: the built-in
// pair and every text of the error corpus, compiled before and after.
TEST_F(ServerLsp, LaFormattazioneNonCambiaNeByteNeCodici) {
  const auto predefinito = cartella("predefinito");
  ASSERT_EQ(esegui(BINARIO_EXE, {"export", "--dir", predefinito.string()}).stato, 0);
  std::vector<std::filesystem::path> cartelle{predefinito};
  for (const auto& voce : std::filesystem::directory_iterator(BINARIO_SOURCE_DIR "/tools/testdata/errori")) cartelle.push_back(voce.path());
  std::sort(cartelle.begin(), cartelle.end());
  inizializza();
  int cambiate = 0;
  for (const auto& c : cartelle) {
    std::string linea, treno, testo_linea, testo_servizio;
    std::vector<std::filesystem::path> testi;
    for (const auto& voce : std::filesystem::directory_iterator(c)) {
      const std::string nome = voce.path().filename().string();
      if (nome.ends_with("_linea.txt")) {
        linea = nome.substr(0, nome.size() - 10);
        testi.push_back(voce.path());
      } else if (nome.ends_with("-.txt")) {
        treno = nome.substr(nome.rfind('_') + 1, nome.size() - nome.rfind('_') - 6);
        testi.push_back(voce.path());
      }
    }
    ASSERT_EQ(testi.size(), 2u) << c;
    std::map<std::string, std::string> prima, dopo;
    for (const auto& t : testi) {
      const std::string byte = leggi(t);
      prima[t.filename().string().ends_with("_linea.txt") ? "linea" : "servizio"] = byte;
      const std::string uri = "file://" + (dir_ / t.filename()).string();
      apri(uri, utf8_da_cp1252(byte));
      std::vector<std::string> righe;
      const std::string utf8 = utf8_da_cp1252(byte);
      for (size_t da = 0;;) {
        const size_t a = utf8.find('\n', da);
        righe.push_back(utf8.substr(da, a == std::string::npos ? std::string::npos : a - da));
        if (a == std::string::npos) break;
        da = a + 1;
      }
      const json modifiche = richiedi("textDocument/formatting", {{"textDocument", {{"uri", uri}}}});
      for (const json& m : modifiche["result"]) {
        std::string& r = righe.at(m["range"]["start"]["line"].get<size_t>());
        const bool cr = !r.empty() && r.back() == '\r';
        r = m["newText"].get<std::string>() + (cr ? "\r" : "");
        ++cambiate;
      }
      std::string formattato;
      for (size_t i = 0; i < righe.size(); ++i) formattato += righe[i] + (i + 1 < righe.size() ? "\n" : "");
      dopo[t.filename().string().ends_with("_linea.txt") ? "linea" : "servizio"] = cp1252(formattato);
      notifica("textDocument/didClose", {{"textDocument", {{"uri", uri}}}});
    }
    EXPECT_EQ(compila_coppia(linea, treno, prima["linea"], prima["servizio"]),
              compila_coppia(linea, treno, dopo["linea"], dopo["servizio"]))
        << c;
  }
  EXPECT_GT(cambiate, 20);  // the round trip is worth something only if lines moved
}

TEST_F(ServerLsp, MessaggiSbagliatiHannoLaRispostaDelProtocolloEIlServerProsegue) {
  struct caso {
    std::string corpo;
    int codice;
  } casi[] = {
      {"{non json", -32700},
      {"", -32700},
      {"[1, 2]", -32600},
      {R"({"jsonrpc":"2.0","id":{"x":1},"method":"shutdown"})", -32600},
      {R"({"jsonrpc":"2.0","id":3,"method":"textDocument/nessuno"})", -32601},
      {R"({"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":{"textDocument":{}}})", -32602},
  };
  inizializza();
  for (const caso& c : casi) {
    ricevuti_.clear();
    EXPECT_TRUE(server_.gestisci(c.corpo));
    ASSERT_EQ(ricevuti_.size(), 1u) << c.corpo;
    EXPECT_EQ(ricevuti_[0]["error"]["code"], c.codice) << c.corpo;
  }
  ricevuti_.clear();
  EXPECT_TRUE(server_.gestisci(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///x/A_linea.txt","text":5}}})"));
  ASSERT_EQ(ricevuti_.size(), 1u);
  EXPECT_EQ(ricevuti_[0]["method"], "window/logMessage");
  EXPECT_TRUE(richiedi("shutdown", nullptr)["result"].is_null());
  EXPECT_EQ(richiedi("textDocument/hover", in_posizione(uri_servizio_, 0, 0))["error"]["code"], -32600);
  EXPECT_FALSE(server_.gestisci(R"({"jsonrpc":"2.0","method":"exit"})"));
  EXPECT_EQ(server_.stato_uscita(), 0);
}

TEST(ServerLspFlusso, PrimaDiInitializeLeRichiesteSonoRifiutate) {
  std::istringstream in(inquadra(R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})") + "Content-Type: x\r\n\r\n" +
                        inquadra(R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-8","utf-16"]}}}})") +
                        "Content-Length: 900000000\r\n\r\n{\"jsonrpc\"");  // cut short
  std::ostringstream out;
  EXPECT_EQ(esegui_lsp(in, out), 1);  // the input ended without shutdown
  std::istringstream risposte(out.str());
  std::vector<json> r;
  while (auto corpo = leggi_messaggio(risposte)) r.push_back(json::parse(*corpo));
  ASSERT_EQ(r.size(), 4u) << out.str();
  EXPECT_EQ(r[0]["error"]["code"], -32002);
  EXPECT_EQ(r[1]["error"]["code"], -32700);  // a header without Content-Length
  EXPECT_EQ(r[2]["result"]["capabilities"]["positionEncoding"], "utf-8");
  EXPECT_EQ(r[3]["error"]["code"], -32700);
}

// The other text of the pair is read as the compile reads it: a FIFO, a
// device, a directory or a text over the limit is refused at once, and the
// author hears why on the text at hand.
TEST_F(ServerLsp, UnAltroTestoOstileHaUnaDiagnosticaSubito) {
  const auto linea = dir_ / "Prova_linea.txt";
  struct caso {
    std::string nome;
    std::function<void()> prepara;
  } casi[] = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(linea.c_str(), 0600), 0); }},
      {"/dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", linea); }},
      {"cartella", [&] { std::filesystem::create_directory(linea); }},
      {"oltre il limite",
       [&] {
         scrivi(linea, "");
         std::filesystem::resize_file(linea, kMassimoTestoDescrizione + 1);  // sparse: costs no disk
       }},
  };
  inizializza();
  for (const caso& c : casi) {
    std::filesystem::remove_all(linea);
    c.prepara();
    ricevuti_.clear();
    const auto inizio = std::chrono::steady_clock::now();
    apri(uri_servizio_, unisci(righe_servizio_prova()));
    const json hover = richiedi("textDocument/hover", in_posizione(uri_linea_, 0, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::seconds(1)) << c.nome;
    const json d = diagnostiche(uri_servizio_);
    ASSERT_EQ(d.size(), 1u) << c.nome << ": " << d.dump();
    EXPECT_EQ(d[0]["code"], "guasto") << c.nome;
    EXPECT_EQ(d[0]["severity"], 1) << c.nome;
    EXPECT_NE(d[0]["message"].get<std::string>().find("Prova_linea.txt"), std::string::npos) << c.nome << ": " << d.dump();
    EXPECT_TRUE(diagnostiche(uri_linea_).is_null()) << c.nome;
    EXPECT_TRUE(hover["result"].is_null()) << c.nome << ": " << hover.dump();
    notifica("textDocument/didClose", {{"textDocument", {{"uri", uri_servizio_}}}});
  }
}

// A URI names the file the system opens only when it decodes to exactly one
// local path: a NUL would stop the name short (the folder "segreto\0" is
// the file "segreto", read as the other text of the pair), a bad escape or a
// foreign host names nothing. The document is then no description text at
// all; nothing is read and nothing comes back of another file.
TEST_F(ServerLsp, UnUriAmbiguoNonFaLeggereAltriFile) {
  scrivi(dir_ / "segreto", "[linea]\nroot:SEGRETO:0:0\n");
  std::filesystem::create_directory(dir_ / "x%zz");
  std::filesystem::create_directory(dir_ / "x%4");
  scrivi(dir_ / "x%zz" / "Prova_linea.txt", testo(righe_linea_prova()));
  scrivi(dir_ / "x%4" / "Prova_linea.txt", testo(righe_linea_prova()));
  const std::string d = dir_.string();
  struct caso {
    std::string nome, uri;
  } casi[] = {
      {"%00", "file://" + d + "/segreto%00/Prova_7-.txt"},
      {"NUL", "file://" + d + "/segreto" + std::string(1, '\0') + "/Prova_7-.txt"},
      {"escape non esadecimale", "file://" + d + "/x%zz/Prova_7-.txt"},
      {"escape corto", "file://" + d + "/x%4/Prova_7-.txt"},
      {"altro host", "file://altro" + d + "/Prova_7-.txt"},
      {"altro schema", "http://localhost" + d + "/Prova_7-.txt"},
  };
  inizializza();
  for (const caso& c : casi) {
    ricevuti_.clear();
    apri(c.uri, unisci(righe_servizio_prova()));
    const json hover = richiedi("textDocument/hover", in_posizione(c.uri, 0, 1));
    EXPECT_TRUE(hover["result"].is_null()) << c.nome << ": " << hover.dump();
    for (const json& m : ricevuti_) {
      EXPECT_NE(m.value("method", ""), "textDocument/publishDiagnostics") << c.nome << ": " << m.dump();
      EXPECT_EQ(m.dump().find("SEGRETO"), std::string::npos) << c.nome << ": " << m.dump();
    }
    notifica("textDocument/didClose", {{"textDocument", {{"uri", c.uri}}}});
  }
  // Only a description text is read from the disk for a request.
  const json pieghe = richiedi("textDocument/foldingRange", {{"textDocument", {{"uri", "file://" + d + "/segreto"}}}});
  EXPECT_EQ(pieghe["result"], json::array()) << pieghe.dump();
  // The same folder spelled with an escape and a host of this machine is the
  // same pair.
  ricevuti_.clear();
  scrivi_linea_su_disco();
  const std::string uri = "file://localhost" + d + "/Prova%5F7-.txt";
  apri(uri, unisci(righe_servizio_prova()));
  EXPECT_EQ(diagnostiche(uri), json::array());
}

// Full sync was negotiated, but a client may still send a range: it is
// applied, and one that does not fit the text is said, not dropped.
TEST_F(ServerLsp, UnaModificaConIntervalloVieneApplicataOppureDetta) {
  scrivi_linea_su_disco();
  inizializza();
  const auto righe = righe_servizio_prova();
  apri(uri_servizio_, unisci(righe));
  ASSERT_EQ(diagnostiche(uri_servizio_), json::array());
  auto modifica = [&](int riga, int da, int a, const std::string& testo) {
    notifica("textDocument/didChange",
             {{"textDocument", {{"uri", uri_servizio_}, {"version", 3}}},
              {"contentChanges", {{{"range", {{"start", {{"line", riga}, {"character", da}}}, {"end", {{"line", riga}, {"character", a}}}}},
                                   {"text", testo}}}}});
  };
  modifica(13, 5, 6, "I");  // segnale -> segnaIe
  json d = diagnostiche(uri_servizio_);
  ASSERT_EQ(d.size(), 1u) << d.dump();
  EXPECT_EQ(d[0]["range"], json::parse(R"({"start":{"line":13,"character":0},"end":{"line":13,"character":7}})"));
  modifica(13, 5, 6, "l");
  EXPECT_EQ(diagnostiche(uri_servizio_), json::array());

  ricevuti_.clear();
  modifica(400, 0, 1, "x");  // beyond the text
  ASSERT_EQ(ricevuti_.size(), 2u);
  EXPECT_EQ(ricevuti_[0]["method"], "window/showMessage");
  EXPECT_EQ(ricevuti_[0]["params"]["type"], 1);
  // The text the server held is no longer the editor's: its diagnostics go
  // until the editor sends the whole of it again.
  EXPECT_EQ(ricevuti_[1]["method"], "textDocument/publishDiagnostics");
  EXPECT_EQ(ricevuti_[1]["params"]["diagnostics"], json::array());
  cambia(uri_servizio_, unisci(righe));
  EXPECT_EQ(diagnostiche(uri_servizio_), json::array());
  auto sbagliate = righe;
  sbagliate[13].replace(0, 7, "segnaIe");
  cambia(uri_servizio_, unisci(sbagliate));
  EXPECT_EQ(diagnostiche(uri_servizio_).size(), 1u);
}

TEST(ServerLspFlusso, UnaLunghezzaSbagliataNonCostaIlMessaggioSeguente) {
  const std::string inizializza = R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{}})";
  const std::string corpo = R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})";
  struct caso {
    std::string nome, intestazione;
  } casi[] = {
      {"non un numero", "Content-Length: abc\r\n\r\n"},
      {"negativa", "Content-Length: -5\r\n\r\n"},
      {"troppe cifre", "Content-Length: 99999999999\r\n\r\n"},
      {"corta", "Content-Length: 10\r\n\r\n"},
  };
  for (const caso& c : casi) {
    std::istringstream in(c.intestazione + corpo + inquadra(inizializza));
    std::ostringstream out;
    esegui_lsp(in, out);
    std::istringstream risposte(out.str());
    std::vector<json> r;
    while (auto m = leggi_messaggio(risposte)) r.push_back(json::parse(*m));
    ASSERT_EQ(r.size(), 2u) << c.nome << ": " << out.str();
    EXPECT_EQ(r[0]["error"]["code"], -32700) << c.nome;
    EXPECT_EQ(r[1]["id"], 2) << c.nome;
    EXPECT_TRUE(r[1].contains("result")) << c.nome;
  }
}

// A stream of `prima`, then `quanti` bytes `c` made as they are read (never
// held), then `dopo`.
class flusso_generato : public std::streambuf {
 public:
  flusso_generato(std::string prima, size_t quanti, char c, std::string dopo)
      : prima_(std::move(prima)), dopo_(std::move(dopo)), quanti_(quanti), pezzo_(size_t{1} << 16, c) {}

 protected:
  int_type underflow() override {
    if (fase_ == 0) {
      fase_ = 1;
      if (!prima_.empty()) return dai(prima_.data(), prima_.size());
    }
    if (fase_ == 1) {
      if (quanti_ > 0) {
        const size_t n = std::min(quanti_, pezzo_.size());
        quanti_ -= n;
        return dai(pezzo_.data(), n);
      }
      fase_ = 2;
      if (!dopo_.empty()) return dai(dopo_.data(), dopo_.size());
    }
    return traits_type::eof();
  }

 private:
  int_type dai(const char* p, size_t n) {
    char* q = const_cast<char*>(p);
    setg(q, q, q + n);
    return traits_type::to_int_type(*q);
  }
  std::string prima_, dopo_;
  size_t quanti_;
  std::string pezzo_;
  int fase_ = 0;
};

long picco_kib() {
  rusage r{};
  ::getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss;
}

// What a client sends is held only as far as the protocol needs: a header
// line with no end, a body longer than any document, a message nested past
// any the protocol has. Each is answered or passed over, and the message
// after it is read.
TEST(ServerLspFlusso, IngressiSmisuratiNonCostanoMemoriaNeFannoCadere) {
  const std::string corpo = R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})";
  {
    flusso_generato g("Content-", size_t{256} << 20, 'x', "\r\n\r\n" + inquadra(corpo));
    std::istream in(&g);
    const long prima = picco_kib();
    const auto primo = leggi_messaggio(in);
    EXPECT_LT(picco_kib() - prima, 64 * 1024) << "KiB in piu' per una riga d'intestazione di 256 MiB";
    ASSERT_TRUE(primo);
    EXPECT_EQ(*primo, "");
    EXPECT_EQ(leggi_messaggio(in), corpo);
  }
  {
    const size_t oltre = kCorpoMessaggioMassimo + 1;
    flusso_generato g("Content-Length: " + std::to_string(oltre) + "\r\n\r\n", oltre, ' ', inquadra(corpo));
    std::istream in(&g);
    const auto primo = leggi_messaggio(in);
    ASSERT_TRUE(primo);
    EXPECT_EQ(primo->size(), 0u);
    EXPECT_EQ(leggi_messaggio(in), corpo);
  }
  const std::string profondo = std::string(200000, '[') + std::string(200000, ']');
  std::istringstream in(inquadra(profondo) + inquadra(R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{}})"));
  std::ostringstream out;
  esegui_lsp(in, out);
  std::istringstream risposte(out.str());
  std::vector<json> r;
  while (auto m = leggi_messaggio(risposte)) r.push_back(json::parse(*m));
  ASSERT_EQ(r.size(), 2u) << out.str().substr(0, 400);
  EXPECT_EQ(r[0]["error"]["code"], -32700);
  EXPECT_EQ(r[1]["id"], 2);
}

TEST(ColonneLsp, CaratteriWindows1252ContatiComeChiedeIlProtocollo) {
  const std::string riga = utf8_da_cp1252("stazione,\xC0\x80x\xE8");  // À € x è
  struct caso {
    int indice, utf16, utf8;
  } casi[] = {{0, 0, 0}, {9, 9, 9}, {10, 10, 11}, {11, 11, 14}, {12, 12, 15}, {13, 13, 17}};
  for (const caso& c : casi) {
    EXPECT_EQ(colonna_protocollo(riga, c.indice, false), c.utf16) << c.indice;
    EXPECT_EQ(colonna_protocollo(riga, c.indice, true), c.utf8) << c.indice;
    EXPECT_EQ(indice_da_colonna(riga, c.utf16, false), c.indice);
    EXPECT_EQ(indice_da_colonna(riga, c.utf8, true), c.indice);
  }
  // Beyond the BMP one character is two UTF-16 units, both ways.
  const std::string treno = "a\xF0\x9F\x9A\x82" "b";
  EXPECT_EQ(colonna_protocollo(treno, 2, false), 3);
  EXPECT_EQ(indice_da_colonna(treno, 3, false), 2);
  EXPECT_EQ(indice_da_colonna(treno, 4, false), 3);
  EXPECT_EQ(colonna_protocollo(treno, 2, true), 5);

  std::string tutti;
  for (int b = 1; b < 256; ++b)
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) tutti += static_cast<char>(b);
  EXPECT_EQ(cp1252(utf8_da_cp1252(tutti)), tutti);
  EXPECT_EQ(cp1252("\xE2\x82\xAC \xE2\x98\x83"), "\x80 ?");
}

TEST(ChiaviLsp, LaChiaveDiUnCampoEQuellaSimile) {
  EXPECT_EQ(chiave_di_campo("curvas5", testo_descrizione::linea)->chiave, "curvad5");
  EXPECT_EQ(chiave_di_campo("PENDENZA", testo_descrizione::linea)->chiave, "pendenza");
  EXPECT_EQ(chiave_di_campo("progressiva chilometrica UNO", testo_descrizione::linea), nullptr);  // exact case
  EXPECT_EQ(chiave_di_campo("segnale", testo_descrizione::linea), nullptr);
  EXPECT_EQ(chiave_vicina("segnaIe", testo_descrizione::servizio), "segnale");
  EXPECT_EQ(chiave_vicina("numero veture", testo_descrizione::servizio), "numero vetture");
  EXPECT_EQ(chiave_vicina("sgn", testo_descrizione::servizio), std::nullopt);
  EXPECT_EQ(chiave_vicina("  550", testo_descrizione::servizio), std::nullopt);
}

}  // namespace
}  // namespace binario::test
