// The page itself: a fixed frame of HTML around the style, the model and the
// script. The script draws everything from the model, so the same page serves a file
// written once and a live view that swaps the model in place.
#include <string>

#include "tools/pagina/vista.h"

namespace binario {

// The page's style and script, from pagina.css and pagina.js, built in.
extern const unsigned char kStilePagina[];
extern const unsigned char kScriptPagina[];

namespace {

// A Content-Security-Policy keeps the page from reaching anything but its
// own server (the live view's /eventi and /vista.json).
constexpr const char* kTesta = R"HTML(<!DOCTYPE html>
<html lang="it"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:; connect-src 'self'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>binario view</title>
<style>
)HTML";

constexpr const char* kCorpo = R"HTML(</style></head>
<body>
<header><span id="stato-vivo" role="status"></span><h1 id="titolo">binario view</h1><p id="sommario"></p></header>
<main>
<section id="vivo" hidden role="status"></section>
<section id="diagnostica" aria-label="Diagnostica"></section>
<div class="comandi" role="toolbar" aria-label="Mappa"><button id="piu" title="Ingrandisci" aria-label="Ingrandisci la mappa">+</button><button id="meno" title="Riduci" aria-label="Riduci la mappa">&#8722;</button><button id="tutto" title="Tutta la linea">tutto</button></div>
<div class="riquadro"><svg id="mappa" xmlns="http://www.w3.org/2000/svg" role="img" aria-label="Mappa della linea"></svg>
<div id="nord" aria-hidden="true">N &#8593;</div><div id="barra-scala"><span></span><div></div></div></div>
<ul id="legenda" aria-label="Legenda"></ul>
<div class="comandi" role="toolbar" aria-label="Profilo"><button id="p-tutto" title="Tutto il profilo">tutto il profilo</button></div>
<div class="riquadro"><svg id="profilo" xmlns="http://www.w3.org/2000/svg" role="img" aria-label="Profilo della linea"></svg><div id="suggerimento" hidden></div></div>
<section id="tabelle"></section>
</main>
)HTML";

// Inside <script> only "</" could end the element early; escaping every "<"
// (and the two characters HTML treats specially) as a JSON \u escape keeps
// the text valid JSON that parses to the same value.
std::string json_incorporabile(const nlohmann::ordered_json& modello) {
  const std::string testo = modello.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(testo.size() + testo.size() / 50);
  for (char c : testo) {
    if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else out += c;
  }
  return out;
}

}  // namespace

std::string pagina_vista(const nlohmann::ordered_json& modello, bool dal_vivo) {
  std::string pagina = kTesta;
  pagina += reinterpret_cast<const char*>(kStilePagina);
  pagina += kCorpo;
  pagina += "<script type=\"application/json\" id=\"modello\">";
  pagina += json_incorporabile(modello);
  pagina += "</script>\n<script>const DAL_VIVO = ";
  pagina += dal_vivo ? "true" : "false";
  pagina += ";\n";
  pagina += reinterpret_cast<const char*>(kScriptPagina);
  pagina += "</script>\n</body></html>\n";
  return pagina;
}

}  // namespace binario
