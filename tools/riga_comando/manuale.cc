#include "tools/riga_comando/manuale.h"

#include <cctype>

#include <CLI/CLI.hpp>

#include "app/genera_opzioni.h"
#include "base/versione.h"
#include "tools/diagnostica/spiega.h"

namespace binario {

namespace {

opzione_pagina opzione_da_cli(const CLI::Option& o) {
  opzione_pagina p;
  p.posizionale = o.get_lnames().empty() && o.get_snames().empty();
  if (p.posizionale) {
    p.nomi.push_back(o.get_name());
  } else {
    for (const std::string& s : o.get_snames()) p.nomi.push_back("-" + s);
    for (const std::string& l : o.get_lnames()) p.nomi.push_back("--" + l);
  }
  p.valore = p.posizionale || o.get_expected_max() > 0;
  p.richiesta = o.get_required();
  // CLI11 tells a checked option's values in its type's name, as --help
  // prints it: "TEXT:{header,grid,plan}".
  const std::string tipo = o.get_type_name();
  p.segnaposto = tipo.substr(0, tipo.find(':'));
  const size_t aperta = tipo.find('{'), chiusa = tipo.rfind('}');
  if (aperta != std::string::npos && chiusa != std::string::npos && chiusa > aperta) {
    std::string scelta;
    for (char c : tipo.substr(aperta + 1, chiusa - aperta - 1)) {
      if (c == ',') {
        p.scelte.push_back(scelta);
        scelta.clear();
      } else if (c != ' ') {
        scelta += c;
      }
    }
    if (!scelta.empty()) p.scelte.push_back(scelta);
  }
  p.descrizione = o.get_description();
  return p;
}

std::vector<opzione_pagina> opzioni_da_cli(const CLI::App& app) {
  std::vector<opzione_pagina> v;
  for (const CLI::Option* o : app.get_options()) {
    if (o->get_group().empty()) continue;
    v.push_back(opzione_da_cli(*o));
  }
  return v;
}

// The NAME line: the description's first clause, as a sentence's middle.
std::string sommario_da(const std::string& descrizione) {
  std::string s = descrizione.substr(0, descrizione.find_first_of(":."));
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

// Text inside a roff line: a backslash is the escape character, and a
// hyphen left bare may be set as a dash or broken at.
std::string roff(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\\')
      r += "\\e";
    else if (c == '-')
      r += "\\-";
    else
      r += c;
  }
  return r;
}

// A line of running text: one that starts with a dot or a quote would be
// read as a request.
std::string riga_roff(const std::string& s) {
  const std::string r = roff(s);
  if (!r.empty() && (r[0] == '.' || r[0] == '\'')) return "\\&" + r;
  return r;
}

std::string nomi_roff(const opzione_pagina& o) {
  std::string s;
  for (size_t i = 0; i < o.nomi.size(); ++i) {
    if (i) s += ", ";
    s += o.posizionale ? "\\fI" + roff(o.nomi[i]) + "\\fR" : "\\fB" + roff(o.nomi[i]) + "\\fR";
  }
  if (o.valore && !o.posizionale) s += " \\fI" + roff(o.segnaposto) + "\\fR";
  return s;
}

// One command's usage: required options bare, the others in brackets, as
// the options' own definitions say.
std::string sinossi_comando(const pagina_manuale& p, const comando_pagina& c) {
  std::string s = ".B " + roff(p.programma) + " " + roff(c.nome) + "\n";
  for (const opzione_pagina& o : c.opzioni) {
    if (o.nomi.empty() || o.nomi.back() == "--help") continue;
    std::string voce;
    if (o.posizionale) {
      voce = "\\fI" + roff(o.nomi.back()) + "\\fR";
    } else {
      voce = "\\fB" + roff(o.nomi.back()) + "\\fR";
      if (o.valore) voce += " \\fI" + roff(o.segnaposto) + "\\fR";
    }
    s += (o.richiesta ? voce : "[" + voce + "]") + "\n";
  }
  return s;
}

std::string elenco_opzioni_roff(const std::vector<opzione_pagina>& opzioni) {
  std::string s;
  for (const opzione_pagina& o : opzioni) {
    s += ".TP\n" + nomi_roff(o) + "\n" + riga_roff(o.descrizione);
    if (!o.scelte.empty()) {
      s += " (";
      for (size_t i = 0; i < o.scelte.size(); ++i) s += (i ? ", " : "") + roff(o.scelte[i]);
      s += ")";
    }
    if (o.richiesta && !o.posizionale) s += "; obbligatoria";
    s += "\n";
  }
  return s;
}

std::string maiuscolo(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The words the shells offer after a command: its options' every name.
std::string nomi_opzioni(const comando_pagina& c) {
  std::string s;
  for (const opzione_pagina& o : c.opzioni) {
    if (o.posizionale) continue;
    for (const std::string& n : o.nomi) s += (s.empty() ? "" : " ") + n;
  }
  return s;
}

// A positional that names a file is completed with file names; a word
// (a code, a key) has nothing to offer.
bool nomina_file(const opzione_pagina& o) { return o.posizionale && o.nomi.front().find("file") != std::string::npos; }

bool posizionale_di_file(const comando_pagina& c) {
  for (const opzione_pagina& o : c.opzioni)
    if (nomina_file(o)) return true;
  return false;
}

// The line or the train of a pair of texts, offered from the folder's texts.
std::string testi_offerti(const opzione_pagina& o) {
  for (const std::string& n : o.nomi) {
    if (n == "--line") return "linea";
    if (n == "--train") return "treno";
  }
  return "";
}

// The lines and trains of the texts in the folder the command line names
// (--cartella, or the current one), one a line.
constexpr std::string_view kTestiBash = R"(_binario_testi() {
  local d=. i f t
  for ((i = 1; i < COMP_CWORD - 1; i++)); do
    case ${COMP_WORDS[i]} in --cartella|--dir) d=${COMP_WORDS[i+1]} ;; esac
  done
  for f in "$d"/*_linea.txt "$d"/*-.txt; do
    [ -e "$f" ] || continue
    f=${f##*/}
    if [ "$1" = linea ]; then
      [[ $f == *_linea.txt ]] && printf '%s\n' "${f%_linea.txt}"
    elif [[ $f == *-.txt ]]; then
      t=${f%-.txt}
      printf '%s\n' "${t##*_}"
    fi
  done
}
)";

bool vuole_cartella(const opzione_pagina& o) {
  for (const std::string& n : o.nomi)
    if (n == "--dir") return true;
  return false;
}

// Inside single quotes of a shell: a quote closes, is given escaped, opens again.
std::string tra_apici(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

std::string tra_apici_fish(const std::string& s) {
  std::string r = "'";
  for (char c : s) {
    if (c == '\'' || c == '\\') r += '\\';
    r += c;
  }
  return r + "'";
}

std::string tra_parentesi_zsh(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '[' || c == ']' || c == '\\') r += '\\';
    r += c;
  }
  return r;
}

}  // namespace

pagina_manuale pagina_da_app(const CLI::App& app) {
  pagina_manuale p;
  p.programma = app.get_name();
  p.sommario = sommario_da(app.get_description());
  p.descrizione.push_back(app.get_description());
  p.opzioni = opzioni_da_cli(app);
  for (const CLI::App* sotto : app.get_subcommands([](const CLI::App* a) { return !a->get_group().empty(); })) {
    comando_pagina c;
    c.nome = sotto->get_name();
    c.descrizione = sotto->get_description();
    c.piede = sotto->get_footer();
    c.opzioni = opzioni_da_cli(*sotto);
    p.comandi.push_back(std::move(c));
  }
  p.vedi_anche = {"genera(1)"};
  return p;
}

pagina_manuale pagina_genera() {
  const descrizione_genera& d = genera_descritto();
  pagina_manuale p;
  p.programma = d.nome;
  p.sommario = d.sommario;
  const std::string uso = uso_genera();
  p.sinossi = uso.substr(uso.find('['));
  for (const char* paragrafo : d.descrizione) p.descrizione.emplace_back(paragrafo);
  for (const voce_aiuto& v : d.opzioni) {
    opzione_pagina o;
    o.nomi.emplace_back(v.nome);
    if (v.alias) o.nomi.emplace_back(v.alias);
    o.descrizione = v.descrizione;
    p.opzioni.push_back(std::move(o));
  }
  for (const voce_aiuto& v : d.uscite) p.uscite.push_back({v.nome, v.descrizione});
  for (const char* paragrafo : d.file) p.file.emplace_back(paragrafo);
  p.vedi_anche = {"binario(1)"};
  return p;
}

std::string manuale_roff(const pagina_manuale& p, const std::string& versione) {
  std::string s = ".\\\" -*- coding: UTF-8 -*-\n";
  s += ".\\\" Scritta da `binario manuale` dalla riga di comando del programma: non modificarla a mano.\n";
  s += ".TH " + maiuscolo(p.programma) + " 1 \"\" \"" + roff(p.programma + " " + versione) +
       "\" \"Comandi per l'utente\"\n";
  s += ".SH NOME\n" + roff(p.programma) + " \\- " + riga_roff(p.sommario) + "\n";
  s += ".SH SINOSSI\n";
  if (!p.sinossi.empty()) {
    s += ".B " + roff(p.programma) + "\n" + roff(p.sinossi) + "\n";
  } else {
    s += ".B " + roff(p.programma) + "\n\\fICOMANDO\\fR [\\fIOPZIONI\\fR]\n";
    for (const comando_pagina& c : p.comandi) s += ".br\n" + sinossi_comando(p, c);
  }
  s += ".SH DESCRIZIONE\n";
  for (size_t i = 0; i < p.descrizione.size(); ++i) s += (i ? ".PP\n" : "") + riga_roff(p.descrizione[i]) + "\n";
  if (!p.opzioni.empty()) s += ".SH OPZIONI\n" + elenco_opzioni_roff(p.opzioni);
  if (!p.comandi.empty()) {
    s += ".SH COMANDI\n";
    for (const comando_pagina& c : p.comandi) {
      s += ".SS " + roff(c.nome) + "\n" + sinossi_comando(p, c) + ".PP\n" + riga_roff(c.descrizione) + "\n";
      s += elenco_opzioni_roff(c.opzioni);
      if (!c.piede.empty()) s += ".PP\n" + riga_roff(c.piede) + "\n";
    }
  }
  if (!p.uscite.empty()) {
    s += ".SH STATO DI USCITA\n";
    for (const voce_pagina& u : p.uscite) s += ".TP\n.B " + roff(u.nome) + "\n" + riga_roff(u.testo) + "\n";
  }
  if (!p.file.empty()) {
    s += ".SH FILE\n";
    for (size_t i = 0; i < p.file.size(); ++i) s += (i ? ".PP\n" : "") + riga_roff(p.file[i]) + "\n";
  }
  if (!p.vedi_anche.empty()) {
    s += ".SH VEDI ANCHE\n";
    for (size_t i = 0; i < p.vedi_anche.size(); ++i) {
      const std::string& v = p.vedi_anche[i];
      const size_t aperta = v.find('(');
      s += ".BR " + roff(v.substr(0, aperta)) + " " + v.substr(aperta) + (i + 1 < p.vedi_anche.size() ? " ," : "") +
           "\n";
    }
  }
  return s;
}

std::string completamento_bash(const pagina_manuale& p) {
  const std::string f = "_" + p.programma;
  std::string comandi, globali;
  for (const comando_pagina& c : p.comandi) comandi += (comandi.empty() ? "" : "|") + c.nome;
  for (const opzione_pagina& o : p.opzioni)
    for (const std::string& n : o.nomi) globali += " " + n;
  std::string parole_comandi;
  for (const comando_pagina& c : p.comandi) parole_comandi += c.nome + " ";
  std::string s = "# Completamento di bash per " + p.programma +
                  ", scritto da `binario manuale bash` dalla sua riga di comando.\n";
  s += std::string(kTestiBash);
  s += f + "() {\n";
  s += "  local cur=${COMP_WORDS[COMP_CWORD]} prev='' comando='' i\n";
  s += "  [ \"$COMP_CWORD\" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}\n";
  s += "  COMPREPLY=()\n";
  if (!comandi.empty()) {
    s += "  for ((i = 1; i < COMP_CWORD; i++)); do\n";
    s += "    case ${COMP_WORDS[i]} in\n      " + comandi + ") comando=${COMP_WORDS[i]}; break ;;\n    esac\n";
    s += "  done\n";
  }
  s += "  case $comando in\n";
  s += "    '') COMPREPLY=($(compgen -W " + tra_apici(parole_comandi + globali.substr(globali.empty() ? 0 : 1)) +
       " -- \"$cur\")) ;;\n";
  for (const comando_pagina& c : p.comandi) {
    s += "    " + c.nome + ")\n";
    std::string valori;
    for (const opzione_pagina& o : c.opzioni) {
      if (o.posizionale || !o.valore) continue;
      std::string nomi;
      for (const std::string& n : o.nomi) nomi += (nomi.empty() ? "" : "|") + n;
      std::string azione;
      if (!o.scelte.empty()) {
        std::string w;
        for (const std::string& v : o.scelte) w += (w.empty() ? "" : " ") + v;
        azione = "compgen -W " + tra_apici(w) + " -- \"$cur\"";
      } else if (const std::string t = testi_offerti(o); !t.empty()) {
        azione = "compgen -W \"$(_binario_testi " + t + ")\" -- \"$cur\"";
      } else {
        azione = vuole_cartella(o) ? "compgen -d -- \"$cur\"" : "compgen -f -- \"$cur\"";
      }
      valori += "        " + nomi + ") COMPREPLY=($(" + azione + ")); return ;;\n";
    }
    if (!valori.empty()) s += "      case $prev in\n" + valori + "      esac\n";
    if (posizionale_di_file(c))
      s += "      if [[ $cur != -* ]]; then COMPREPLY=($(compgen -f -- \"$cur\")); return; fi\n";
    if (c.nome == "explain") {
      std::string parole;
      for (const std::string& w : parole_spiegate()) parole += (parole.empty() ? "" : " ") + w;
      s += "      if [[ $cur != -* ]]; then COMPREPLY=($(compgen -W " + tra_apici(parole) + " -- \"$cur\")); return; fi\n";
    }
    s += "      COMPREPLY=($(compgen -W " + tra_apici(nomi_opzioni(c)) + " -- \"$cur\")) ;;\n";
  }
  s += "  esac\n}\n";
  s += "complete -o filenames -F " + f + " " + p.programma + "\n";
  return s;
}

std::string completamento_zsh(const pagina_manuale& p) {
  const auto specifica = [](const opzione_pagina& o) {
    std::string v;
    if (o.valore) {
      if (!o.scelte.empty()) {
        std::string w;
        for (const std::string& c : o.scelte) w += (w.empty() ? "" : " ") + c;
        v = ":" + o.segnaposto + ":(" + w + ")";
      } else {
        v = ":" + o.segnaposto + (vuole_cartella(o) ? ":_files -/" : ":_files");
      }
    }
    std::string s;
    if (o.posizionale)
      return std::string(" \\\n        ") + tra_apici("1:" + o.nomi.front() + (nomina_file(o) ? ":_files" : ": "));
    for (const std::string& n : o.nomi) s += " \\\n        " + tra_apici(n + "[" + tra_parentesi_zsh(o.descrizione) + "]" + v);
    return s;
  };
  std::string s = "#compdef " + p.programma + "\n# Completamento di zsh per " + p.programma +
                  ", scritto da `binario manuale zsh` dalla sua riga di comando.\n";
  s += "_" + p.programma + "() {\n  local -a comandi\n  comandi=(\n";
  for (const comando_pagina& c : p.comandi) {
    std::string nome;
    for (char ch : c.nome) nome += ch == ':' ? std::string("\\:") : std::string(1, ch);
    s += "    " + tra_apici(nome + ":" + c.descrizione) + "\n";
  }
  s += "  )\n  if (( CURRENT == 2 )); then\n";
  std::string globali;
  for (const opzione_pagina& o : p.opzioni)
    for (const std::string& n : o.nomi) globali += " " + n;
  s += "    if [[ $PREFIX == -* ]]; then compadd --" + globali + "; else _describe -t comandi comando comandi; fi\n";
  s += "    return\n  fi\n  local comando=${words[2]}\n  shift words\n  (( CURRENT-- ))\n  case $comando in\n";
  for (const comando_pagina& c : p.comandi) {
    s += "    " + c.nome + ")\n      _arguments -s";
    for (const opzione_pagina& o : c.opzioni) s += specifica(o);
    s += "\n      ;;\n";
  }
  s += "  esac\n}\n_" + p.programma + " \"$@\"\n";
  return s;
}

std::string completamento_fish(const pagina_manuale& p) {
  const std::string c0 = "complete -c " + p.programma;
  std::string s = "# Completamento di fish per " + p.programma +
                  ", scritto da `binario manuale fish` dalla sua riga di comando.\n";
  s += c0 + " -f\n";
  const auto nomi_fish = [](const opzione_pagina& o) {
    std::string r;
    for (const std::string& n : o.nomi) {
      if (n.rfind("--", 0) == 0)
        r += " -l " + n.substr(2);
      else if (n.rfind("-", 0) == 0)
        r += " -s " + n.substr(1);
    }
    return r;
  };
  for (const opzione_pagina& o : p.opzioni)
    s += c0 + " -n __fish_use_subcommand" + nomi_fish(o) + " -d " + tra_apici_fish(o.descrizione) + "\n";
  for (const comando_pagina& c : p.comandi)
    s += c0 + " -n __fish_use_subcommand -a " + c.nome + " -d " + tra_apici_fish(c.descrizione) + "\n";
  for (const comando_pagina& c : p.comandi) {
    const std::string quando = c0 + " -n " + tra_apici_fish("__fish_seen_subcommand_from " + c.nome);
    for (const opzione_pagina& o : c.opzioni) {
      if (o.posizionale) {
        if (nomina_file(o)) s += quando + " -F\n";
        continue;
      }
      std::string valore;
      if (o.valore) {
        if (!o.scelte.empty()) {
          std::string w;
          for (const std::string& v : o.scelte) w += (w.empty() ? "" : " ") + v;
          valore = " -x -a " + tra_apici_fish(w);
        } else if (vuole_cartella(o)) {
          valore = " -x -a '(__fish_complete_directories (commandline -ct))'";
        } else {
          valore = " -r -F";
        }
      }
      s += quando + nomi_fish(o) + valore + " -d " + tra_apici_fish(o.descrizione) + "\n";
    }
  }
  return s;
}

std::function<std::optional<int>()> registra_manuale(CLI::App& app, std::ostream& out) {
  auto formato = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand("manuale", "Pagina di manuale o completamento, dalla riga di comando");
  cmd->group("");  // for the build, not for the author: not in --help, not in the manual
  cmd->add_option("formato", *formato, "man, bash, zsh, fish o genera-man")
      ->required()
      ->check(CLI::IsMember({"man", "bash", "zsh", "fish", "genera-man"}));
  return [&app, &out, cmd, formato]() -> std::optional<int> {
    if (!cmd->parsed()) return std::nullopt;
    if (*formato == "genera-man") {
      out << manuale_roff(pagina_genera(), numero_versione());
      return 0;
    }
    const pagina_manuale p = pagina_da_app(app);
    if (*formato == "man") out << manuale_roff(p, numero_versione());
    if (*formato == "bash") out << completamento_bash(p);
    if (*formato == "zsh") out << completamento_zsh(p);
    if (*formato == "fish") out << completamento_fish(p);
    return 0;
  };
}

}  // namespace binario
