'use strict';
const NS = 'http://www.w3.org/2000/svg';
let M = JSON.parse(document.getElementById('modello').textContent);
const vista = {mappa: null, profilo: null};
const mappa = document.getElementById('mappa');
const profilo = document.getElementById('profilo');
const sugg = document.getElementById('suggerimento');

function svg(tag, attr, padre) {
  const e = document.createElementNS(NS, tag);
  for (const k in attr) e.setAttribute(k, attr[k]);
  if (padre) padre.appendChild(e);
  return e;
}
function html(tag, testo, padre) {
  const e = document.createElement(tag);
  if (testo !== undefined && testo !== null) e.textContent = testo;
  if (padre) padre.appendChild(e);
  return e;
}
function elenco(x) { return Array.isArray(x) ? x : []; }

// The kilometre the driver reads: the kilometre reference in force (the
// last one at or before the metre) counts on from its own value.
function km(metro) {
  let r = null;
  for (const p of elenco(M.progressive)) if (p.metro <= metro && (!r || p.metro > r.metro)) r = p;
  const m = r ? r.chilometro + (metro - r.metro) : metro;
  return (m / 1000).toFixed(3);
}
// A number the Italian way, with a decimal comma.
function numero(x, decimali) { return x.toFixed(decimali).replace('.', ','); }
function kmLetto(metro) {
  let r = null;
  for (const p of elenco(M.progressive)) if (p.metro <= metro && (!r || p.metro > r.metro)) r = p;
  return r ? r.chilometro + (metro - r.metro) : metro;
}
// Where the line ends: what lies after it is run-out, drawn apart.
function fineLinea() { return M.lunghezza > 0 ? M.lunghezza : null; }
function ora(s) {
  const d = n => String(n).padStart(2, '0');
  return d(Math.floor(s / 3600)) + ':' + d(Math.floor(s / 60) % 60) + ':' + d(s % 60);
}
function valore(tratti, metro) {
  let a = 0, b = tratti.length - 1;
  while (a <= b) {
    const c = (a + b) >> 1;
    if (metro < tratti[c][0]) b = c - 1; else if (metro >= tratti[c][1]) a = c + 1; else return tratti[c][2];
  }
  return null;
}
function quota(metro) {
  const q = elenco(M.quota_cm);
  if (!q.length) return null;
  let a = 0, b = q.length - 1;
  if (metro <= q[0][0]) return q[0][1] / 100;
  if (metro >= q[b][0]) return q[b][1] / 100;
  while (b - a > 1) { const c = (a + b) >> 1; if (q[c][0] <= metro) a = c; else b = c; }
  return (q[a][1] + (q[b][1] - q[a][1]) * (metro - q[a][0]) / (q[b][0] - q[a][0])) / 100;
}
// A metre's place on the drawn plan, between the kept points around it.
function punto(metro) {
  const p = M.tracciato ? M.tracciato.punti : [];
  if (!p.length || metro < p[0][0] || metro > p[p.length - 1][0]) return null;
  let a = 0, b = p.length - 1;
  while (b - a > 1) { const c = (a + b) >> 1; if (p[c][0] <= metro) a = c; else b = c; }
  const t = p[b][0] === p[a][0] ? 0 : (metro - p[a][0]) / (p[b][0] - p[a][0]);
  return [(p[a][1] + (p[b][1] - p[a][1]) * t) / 100, (p[a][2] + (p[b][2] - p[a][2]) * t) / 100];
}
// Station kinds by what the compile does with them: kinds from 25 on are
// passed without stopping; 5 to 8 have their own zone rules.
function tipoStazione(t) {
  const nome = t >= 25 ? 'transito' : t === 5 || t === 6 ? 'fermata, zona fino a 150 m oltre' :
               t === 7 || t === 8 ? 'fermata, zona simmetrica' : 'fermata';
  return nome + ' (' + t + ')';
}
// A signal's code is rapp × 10 + sx × 3 + dx, with sx and dx from 0 to 2.
function codiceSegnale(c) {
  const r = ((c % 10) + 10) % 10;
  return 'sx ' + Math.floor(r / 3) + ', dx ' + r % 3 + ', rapp ' + Math.floor(c / 10) + ' (' + c + ')';
}
function tempoSegnale(t) { return t === 0 ? 'nessuno (0)' : String(t); }
function diagnosi() {
  const d = M.diagnostica;
  if (!d) return [];
  const out = [];
  for (const e of elenco(d.errors))
    out.push({tipo: 'errore', codice: e.code, metro: e.position, file: e.file, riga: e.line, sorgente: e.source,
              testo: 'errore ' + e.code + (e.position !== null ? ' al metro ' + e.position : '') + ': ' + e.message +
                     (e.final ? ' [resta in codice_errore]' : '')});
  for (const a of elenco(d.warnings))
    out.push({tipo: 'avviso', codice: null, metro: null, file: a.file, riga: a.line, sorgente: a.source, testo: 'avviso: ' + a.message});
  if (d.fatal) out.push({tipo: 'errore', codice: d.fatal, metro: null, file: null, riga: null, sorgente: null, testo: 'errore ' + d.fatal + ': ' + d.message});
  if (d.failure) out.push({tipo: 'guasto', codice: null, metro: null, file: null, riga: null, sorgente: null, testo: d.failure});
  return out;
}

// ---- map -----------------------------------------------------------------
function dimensioni(e) { return [e.clientWidth || 800, e.clientHeight || 400]; }
function adatta() {
  const p = M.tracciato ? M.tracciato.punti : [];
  let x0 = 0, x1 = 100, y0 = 0, y1 = 100;
  if (p.length) {
    x0 = x1 = p[0][1]; y0 = y1 = p[0][2];
    const fine = fineLinea();
    for (const q of p) {
      if (fine !== null && q[0] > fine) break;
      x0 = Math.min(x0, q[1]); x1 = Math.max(x1, q[1]); y0 = Math.min(y0, q[2]); y1 = Math.max(y1, q[2]);
    }
    x0 /= 100; x1 /= 100; y0 /= 100; y1 /= 100;
  }
  const [w, h] = dimensioni(mappa);
  vista.mappa = {cx: (x0 + x1) / 2, cy: (y0 + y1) / 2, mpp: Math.max((x1 - x0 + 1) / w, (y1 - y0 + 1) / h) * 1.1, adattata: true};
}
// North up and to scale: one user unit is one metre both ways, y flipped.
function applicaVista(subito) {
  const v = vista.mappa, [w, h] = dimensioni(mappa);
  mappa.setAttribute('viewBox', [v.cx - w * v.mpp / 2, -v.cy - h * v.mpp / 2, w * v.mpp, h * v.mpp].join(' '));
  mappa.dataset.metriPerPixel = v.mpp;
  for (const e of mappa.querySelectorAll('[data-r]')) e.setAttribute('r', e.dataset.r * v.mpp);
  for (const e of mappa.querySelectorAll('[data-fs]')) e.setAttribute('font-size', e.dataset.fs * v.mpp);
  for (const e of mappa.querySelectorAll('[data-dx]')) {
    e.setAttribute('x', +e.dataset.x0 + e.dataset.dx * v.mpp);
    e.setAttribute('y', +e.dataset.y0 + e.dataset.dy * v.mpp);
  }
  barraScala(v.mpp);
  if (subito) disponiEtichette(); else programmaEtichette();
}
// While dragging or turning the wheel, the labels are placed once a frame.
let etichetteInAttesa = false;
function programmaEtichette() {
  if (etichetteInAttesa) return;
  etichetteInAttesa = true;
  requestAnimationFrame(() => { etichetteInAttesa = false; disponiEtichette(); });
}
// Labels by priority: each takes the first free place around its mark
// inside the map, a shorter text if the whole does not fit, or none; the
// hidden ones come back on zoom, and every mark tells its name on hover.
function disponiEtichette() {
  const v = vista.mappa, [w, h] = dimensioni(mappa);
  const vx0 = v.cx - w * v.mpp / 2, vy0 = -v.cy - h * v.mpp / 2;
  const presi = [[0, 0, 44, 34], [0, h - 40, 180, h]];  // north and the scale bar
  // A station's mark is never covered by another's name.
  for (const c of mappa.querySelectorAll('[data-tipo=stazione] > circle[data-r]')) {
    const x = (+c.getAttribute('cx') - vx0) / v.mpp, y = (+c.getAttribute('cy') - vy0) / v.mpp, r = +c.dataset.r;
    presi.push([x - r, y - r, x + r, y + r]);
  }
  const etichette = Array.from(mappa.querySelectorAll('text.etichetta'));
  etichette.sort((a, b) => a.dataset.priorita - b.dataset.priorita);
  const libero = r => r[0] >= 2 && r[1] >= 2 && r[2] <= w - 2 && r[3] <= h - 2 &&
                      presi.every(q => r[2] <= q[0] || r[0] >= q[2] || r[3] <= q[1] || r[1] >= q[3]);
  for (const t of etichette) {
    const dx = +t.dataset.dx, dy = +t.dataset.dy;
    const posti = [[dx, dy, 'start'], [-dx, dy, 'end'], [dx, dy - 14, 'start'], [dx, dy + 14, 'start'],
                   [-dx, dy - 14, 'end'], [-dx, dy + 14, 'end']];
    let posto = null;
    for (const testo of [t.dataset.intero, t.dataset.corto]) {
      if (!testo) continue;
      t.textContent = testo;
      for (const [px, py, ancora] of posti) {
        t.setAttribute('text-anchor', ancora);
        t.setAttribute('x', +t.dataset.x0 + px * v.mpp);
        t.setAttribute('y', +t.dataset.y0 + py * v.mpp);
        const b = t.getBBox();
        const r = [(b.x - vx0) / v.mpp, (b.y - vy0) / v.mpp, (b.x + b.width - vx0) / v.mpp, (b.y + b.height - vy0) / v.mpp];
        if (libero(r)) { posto = r; break; }
      }
      if (posto) break;
    }
    t.setAttribute('visibility', posto ? 'visible' : 'hidden');
    if (posto) presi.push(posto);
  }
}
function barraScala(mpp) {
  const massimo = 150 * mpp;
  let passo = Math.pow(10, Math.floor(Math.log10(massimo)));
  for (const f of [5, 2]) if (passo * f <= massimo) { passo *= f; break; }
  const b = document.getElementById('barra-scala');
  b.dataset.metri = passo;
  b.dataset.pixel = passo / mpp;
  b.querySelector('div').style.width = (passo / mpp) + 'px';
  b.querySelector('span').textContent = passo >= 1000 ? passo / 1000 + ' km' : passo + ' m';
}
function tratto(a, b) {
  const p = M.tracciato ? M.tracciato.punti : [];
  const pa = punto(a), pb = punto(b);
  if (!pa || !pb) return null;
  let d = 'M' + pa[0] + ',' + (-pa[1]);
  for (const q of p) if (q[0] > a && q[0] < b) d += 'L' + q[1] / 100 + ',' + (-q[2] / 100);
  return d + 'L' + pb[0] + ',' + (-pb[1]);
}
function posizione(f, metro) { return (f.x_cm !== undefined) ? [f.x_cm / 100, f.y_cm / 100] : punto(metro); }
function marca(g, tipo, metro, xy, forma, colore, r) {
  const e = svg('g', {'data-tipo': tipo, 'data-metro': metro}, g);
  if (forma === 'quadro') svg('circle', {cx: xy[0], cy: -xy[1], 'data-r': r, r: 1, fill: colore, stroke: '#fff', 'stroke-width': 0.5, 'vector-effect': 'non-scaling-stroke'}, e);
  else svg('circle', {cx: xy[0], cy: -xy[1], 'data-r': r, r: 1, fill: colore, stroke: '#000', 'stroke-width': 1, 'vector-effect': 'non-scaling-stroke'}, e);
  return e;
}
function etichetta(g, xy, testo, dx, dy, colore, priorita, corto) {
  const t = svg('text', {x: xy[0], y: -xy[1], 'data-x0': xy[0], 'data-y0': -xy[1], 'data-dx': dx, 'data-dy': dy, 'data-fs': 12,
                         fill: colore || '#123', class: 'etichetta', 'data-priorita': priorita || 0}, g);
  t.dataset.intero = testo;
  if (corto && corto !== testo) t.dataset.corto = corto;
  t.textContent = testo;
  svg('title', {}, g).textContent = testo;
  return t;
}
function accorcia(testo, n) { return testo.length > n ? testo.slice(0, n - 1) + '…' : testo; }
function disegnaMappa() {
  mappa.textContent = '';
  if (!vista.mappa) adatta();
  const p = M.tracciato ? M.tracciato.punti : [];
  if (!p.length) {
    const t = svg('text', {x: 0, y: 0, 'data-x0': 0, 'data-y0': 0, 'data-dx': -100, 'data-dy': 0, 'data-fs': 16}, mappa);
    t.textContent = 'nessun tracciato: la linea è stata compilata senza il file del tracciato';
  } else {
    const fine = fineLinea(), ultimo = p[p.length - 1][0];
    const linea = fine !== null && fine < ultimo ? tratto(0, fine) : null;
    svg('path', {d: linea || 'M' + p.map(q => q[1] / 100 + ',' + (-q[2] / 100)).join('L'), fill: 'none', stroke: '#333', 'stroke-width': 2.5,
                 'vector-effect': 'non-scaling-stroke', 'data-tipo': 'binario', class: 'binario'}, mappa);
    if (linea) {
      const e = svg('g', {'data-tipo': 'oltre-fine', 'data-metro': fine}, mappa);
      svg('path', {d: tratto(fine, ultimo), fill: 'none', stroke: '#999', 'stroke-width': 2, 'stroke-dasharray': '6 4',
                   'vector-effect': 'non-scaling-stroke'}, e);
      svg('title', {}, e).textContent = 'oltre la fine della linea (metro ' + fine + '): tratto di uscita';
    }
  }
  const g = svg('g', {}, mappa);
  for (const s of elenco(M.montagne)) {
    const d = tratto(s.metro, s.fine);
    if (d) svg('path', {d, fill: 'none', stroke: '#b86', 'stroke-opacity': 0.6, 'stroke-width': 9, 'vector-effect': 'non-scaling-stroke',
                        'data-tipo': 'montagna', 'data-metro': s.metro}, g);
  }
  for (const r of elenco(M.rallentamenti)) {
    const e = svg('g', {'data-tipo': 'rallentamento', 'data-metro': r.metro}, g);
    const d = tratto(r.metro, r.fine);
    if (d) svg('path', {d, fill: 'none', stroke: '#e80', 'stroke-width': 6, 'vector-effect': 'non-scaling-stroke'}, e);
    for (const [m, c] of [[r.avviso, '#fc0'], [r.metro, '#e80'], [r.fine, '#a50']]) {
      const xy = m === null ? null : punto(m);
      if (xy) svg('circle', {cx: xy[0], cy: -xy[1], 'data-r': 4, r: 1, fill: c, stroke: '#000', 'vector-effect': 'non-scaling-stroke'}, e);
    }
    const xy = punto(r.metro);
    if (xy) etichetta(e, xy, r.velocita + ' km/h', 6, 14, '#a50', 3);
  }
  for (const p of elenco(M.progressive)) {
    const xy = posizione(p, p.metro);
    if (!xy) continue;
    const e = marca(g, 'progressiva', p.metro, xy, 'tondo', '#09c', 4);
    etichetta(e, xy, 'km ' + numero(p.chilometro / 1000, 3), 6, -6, '#06708f', 4);
  }
  for (const b of elenco(M.indicatori)) {
    const xy = posizione(b, b.metro);
    if (!xy) continue;
    const e = marca(g, 'indicatori', b.metro, xy, 'tondo', '#2a2', 4);
    etichetta(e, xy, b.sinistra.join('/') + ' km/h', 6, 4, '#171', 5, b.sinistra.join('/'));
  }
  for (const c of elenco(M.cartelli)) {
    const xy = posizione(c, c.metro);
    if (!xy) continue;
    const e = marca(g, 'cartello', c.metro, xy, 'tondo', '#84c', 4);
    const testo = c.testo.replace(/[()]+/g, ' ').replace(/\s+/g, ' ').trim();
    etichetta(e, xy, testo, 6, 4, '#539', 6, accorcia(testo, 12));
  }
  for (const s of elenco(M.segnali)) {
    const xy = posizione(s, s.metro);
    if (xy) svg('title', {}, marca(g, 'segnale', s.metro, xy, 'tondo', '#d22', 3)).textContent = 'segnale al metro ' + s.metro;
  }
  for (const s of elenco(M.stazioni)) {
    const xy = posizione(s, s.metro);
    if (!xy) continue;
    const e = marca(g, 'stazione', s.metro, xy, 'tondo', '#24c', 6);
    etichetta(e, xy, s.nome, 9, 4, '#124', 1, accorcia(s.nome, 14)).setAttribute('font-weight', 'bold');
  }
  for (const d of diagnosi()) {
    if (d.metro === null) continue;
    const xy = punto(Math.max(0, d.metro));
    const e = svg('g', {'data-tipo': 'errore', 'data-metro': d.metro}, g);
    if (xy) {
      svg('circle', {cx: xy[0], cy: -xy[1], 'data-r': 9, r: 1, fill: 'none', stroke: '#f00', 'stroke-width': 3, 'vector-effect': 'non-scaling-stroke'}, e);
      etichetta(e, xy, accorcia(d.testo, 60), 11, -10, '#c00', 0, accorcia(d.testo, 20));
    }
  }
  const a = arresto();
  if (a) {
    const ultimo = p.length ? p[p.length - 1][0] : 0;
    const d = tratto(Math.min(a.metro, ultimo), fineLinea() !== null ? Math.min(fineLinea(), ultimo) : ultimo);
    const e = svg('g', {'data-tipo': 'non-raggiunto', 'data-metro': a.metro}, mappa);
    if (d) svg('path', {d, fill: 'none', stroke: '#d00', 'stroke-opacity': 0.45, 'stroke-width': 10, 'stroke-dasharray': '2 6',
                        'vector-effect': 'non-scaling-stroke'}, e);
    svg('title', {}, e).textContent = 'il testo corrente non arriva qui: si ferma al metro ' + a.metro;
  }
  svg('circle', {id: 'cursore-mappa', cx: 0, cy: 0, r: 0, 'data-r': 5, fill: '#f0f', visibility: 'hidden'}, mappa);
  applicaVista(true);
}
// Where the texts as they are now stop being read, while the drawing is an
// earlier one (only in the live view).
function arresto() { return M.dal_vivo && M.dal_vivo.arresto ? M.dal_vivo.arresto : null; }
function vaiA(metro) {
  const xy = punto(metro);
  if (xy && vista.mappa) { vista.mappa.cx = xy[0]; vista.mappa.cy = xy[1]; vista.mappa.adattata = false; applicaVista(); }
  if (vista.profilo) {
    // Centred on the metre, but never past either end when the window fits:
    // an error near the start would otherwise leave half the profile blank.
    const l = vista.profilo.m1 - vista.profilo.m0;
    const m0 = Math.min(Math.max(0, metro - l / 2), Math.max(0, fineProfilo() - l));
    vista.profilo.m0 = Math.min(m0, metro); vista.profilo.m1 = vista.profilo.m0 + l;
    disegnaProfilo();
  }
}

// ---- profile ---------------------------------------------------------------
const SIN = 90, DES = 12;
const FASCE = [['quota', 10, 100, 'quota'], ['pendenza', 118, 70, 'pendenza'], ['velocita', 196, 70, 'velocità'],
               ['aderenza', 274, 30, 'aderenza'], ['curve', 312, 50, 'curve'], ['marche', 370, 40, 'stazioni, segnali']];
function fineProfilo() { return Math.max(M.fine_profili || 0, M.lunghezza || 0, 1); }
// The first view shows the line and a glimpse of the run-out after it.
function vistaProfilo() {
  const fine = fineLinea();
  return {m0: 0, m1: fine !== null ? Math.min(fineProfilo(), fine * 1.03) : fineProfilo()};
}
// A row's scale: its top and bottom values inside the plot, with a halo so
// that they read over the drawing.
function scala(y, h, alto, basso) {
  const t = (yy, testo) => {
    const e = svg('text', {x: SIN + 3, y: yy, 'font-size': 10, class: 'scala asse', 'paint-order': 'stroke', stroke: 'var(--riquadro)',
                           'stroke-width': 3}, profilo);
    e.textContent = testo;
  };
  t(y + 11, alto);
  t(y + h - 3, basso);
}
function disegnaProfilo() {
  profilo.textContent = '';
  if (!vista.profilo) vista.profilo = vistaProfilo();
  const v = vista.profilo, [w] = dimensioni(profilo);
  const X = m => SIN + (m - v.m0) / (v.m1 - v.m0) * (w - SIN - DES);
  const dentro = (a, b) => b >= v.m0 && a <= v.m1;
  const clip = svg('clipPath', {id: 'taglio'}, svg('defs', {}, profilo));
  svg('rect', {x: SIN, y: 0, width: w - SIN - DES, height: 440}, clip);
  const g = svg('g', {'clip-path': 'url(#taglio)'});
  for (const [nome, y, h, testo] of FASCE) {
    svg('rect', {x: SIN, y, width: w - SIN - DES, height: h, class: 'fascia'}, profilo);
    svg('text', {x: 4, y: y + h / 2 + 4, 'font-size': 11, class: 'tenue'}, profilo).textContent = testo;
  }
  profilo.appendChild(g);
  // Altitude, scaled to what is visible.
  const q = elenco(M.quota_cm).map(p => [p[0], p[1] / 100]).filter((p, i, a) => dentro(p[0], (a[i + 1] || p)[0]) || (i > 0 && dentro(a[i - 1][0], p[0])));
  if (q.length) {
    let lo = Infinity, hi = -Infinity;
    for (const p of q) { lo = Math.min(lo, p[1]); hi = Math.max(hi, p[1]); }
    if (hi - lo < 1) { hi += 0.5; lo -= 0.5; }
    const Y = z => 10 + 95 - (z - lo) / (hi - lo) * 90;
    svg('path', {d: 'M' + q.map(p => X(p[0]) + ',' + Y(p[1])).join('L'), fill: 'none', stroke: '#642', 'stroke-width': 1.5, 'data-tipo': 'quota'}, g);
    scala(10, 100, numero(hi, 1) + ' m', numero(lo, 1) + ' m');
  }
  const gradino = (tratti, y, h, scala, colore, tipo) => {
    let d = '';
    for (const t of elenco(tratti)) if (dentro(t[0], t[1])) d += 'M' + X(t[0]) + ',' + (y + h - t[2] * scala) + 'H' + X(t[1]);
    svg('path', {d, fill: 'none', stroke: colore, 'stroke-width': 2, 'data-tipo': tipo}, g);
  };
  let pmax = 1;
  for (const t of elenco(M.pendenza)) pmax = Math.max(pmax, Math.abs(t[2]));
  let dp = '';
  for (const t of elenco(M.pendenza)) if (dentro(t[0], t[1]) && t[2] !== 0) {
    const h = t[2] / pmax * 32;
    dp += 'M' + X(t[0]) + ',153H' + X(t[1]) + 'V' + (153 - h) + 'H' + X(t[0]) + 'Z';
  }
  svg('path', {d: dp, fill: '#c96', stroke: 'none', 'data-tipo': 'pendenza'}, g);
  svg('line', {x1: SIN, x2: w - DES, y1: 153, y2: 153, stroke: '#999'}, profilo);
  scala(118, 70, '+' + pmax + ' ‰', '−' + pmax + ' ‰');
  let vmax = 10;
  for (const t of elenco(M.velocita)) vmax = Math.max(vmax, t[2]);
  gradino(M.velocita, 196, 66, 62 / vmax, '#06c', 'velocita');
  scala(196, 70, vmax + ' km/h', '0 km/h');
  let amax = 1;
  for (const t of elenco(M.aderenza)) amax = Math.max(amax, t[2]);
  gradino(M.aderenza, 274, 28, 24 / amax, '#393', 'aderenza');
  scala(274, 30, String(amax), '0');
  let dc = '';
  for (const t of elenco(M.curve)) if (dentro(t[0], t[1])) {
    const h = Math.sign(t[2]) * Math.min(22, 4 + Math.abs(t[2]) * 6000);
    dc += 'M' + X(t[0]) + ',337H' + Math.max(X(t[1]), X(t[0]) + 1) + 'V' + (337 - h) + 'H' + X(t[0]) + 'Z';
  }
  svg('path', {d: dc, fill: '#76a', 'data-tipo': 'curve'}, g);
  scala(312, 50, 'destra', 'sinistra');
  for (const s of elenco(M.montagne)) if (dentro(s.metro, s.fine))
    svg('rect', {x: X(s.metro), y: 401, width: Math.max(1, X(s.fine) - X(s.metro)), height: 7, fill: '#b86', 'data-tipo': 'montagna', 'data-metro': s.metro}, g);
  for (const r of elenco(M.rallentamenti)) if (dentro(r.avviso === null ? r.metro : r.avviso, r.fine)) {
    const e = svg('g', {'data-tipo': 'rallentamento', 'data-metro': r.metro}, g);
    svg('rect', {x: X(r.metro), y: 196, width: Math.max(2, X(r.fine) - X(r.metro)), height: 70, fill: '#e80', 'fill-opacity': 0.25}, e);
    svg('path', {d: 'M' + X(r.metro) + ',' + (262 - r.velocita * 62 / vmax) + 'H' + Math.max(X(r.fine), X(r.metro) + 2), stroke: '#e60', 'stroke-width': 2}, e);
    if (r.avviso !== null) svg('path', {d: 'M' + X(r.avviso) + ',196v70', stroke: '#fc0', 'stroke-width': 2}, e);
  }
  const linea = (tipo, metro, y1, y2, colore, w2) => {
    if (!dentro(metro, metro)) return null;
    const e = svg('g', {'data-tipo': tipo, 'data-metro': metro}, g);
    svg('line', {x1: X(metro), x2: X(metro), y1, y2, stroke: colore, 'stroke-width': w2}, e);
    return e;
  };
  for (const s of elenco(M.segnali)) linea('segnale', s.metro, 372, 392, '#d22', 2);
  for (const b of elenco(M.indicatori)) linea('indicatori', b.metro, 392, 408, '#2a2', 2);
  for (const c of elenco(M.cartelli)) linea('cartello', c.metro, 392, 408, '#84c', 2);
  for (const p of elenco(M.progressive)) linea('progressiva', p.metro, 372, 408, '#09c', 1);
  for (const s of elenco(M.stazioni)) {
    const e = linea('stazione', s.metro, 10, 408, '#24c', 1);
    if (!e) continue;
    e.firstChild.setAttribute('stroke-dasharray', '3 3');
    svg('rect', {x: X(s.inizio_zona), y: 392, width: Math.max(2, X(s.fine_zona) - X(s.inizio_zona)), height: 8, fill: '#24c', 'fill-opacity': 0.5}, e);
  }
  for (const d of diagnosi()) if (d.metro !== null) {
    const e = linea('errore', d.metro, 10, 408, '#f00', 2);
    if (e) svg('circle', {cx: X(d.metro), cy: 382, r: 5, fill: '#f00'}, e);
  }
  const fine = fineLinea();
  if (fine !== null && dentro(fine, fineProfilo())) {
    const e = svg('g', {'data-tipo': 'oltre-fine', 'data-metro': fine}, g);
    const x0 = Math.max(SIN, X(fine)), x1 = X(fineProfilo());
    svg('rect', {x: x0, y: 10, width: Math.max(0, x1 - x0), height: 398, fill: '#888', 'fill-opacity': 0.35}, e);
    svg('line', {x1: X(fine), x2: X(fine), y1: 10, y2: 408, stroke: '#000', 'stroke-dasharray': '8 4', class: 'binario'}, e);
    svg('title', {}, e).textContent = 'oltre la fine della linea (metro ' + fine + '): tratto di uscita';
    if (w - DES - x0 >= 80) svg('text', {x: x0 + 4, y: 128, 'font-size': 10, class: 'tenue'}, profilo).textContent = 'oltre la fine';
  }
  const a = arresto();
  if (a && dentro(a.metro, fine !== null ? fine : fineProfilo())) {
    const e = svg('g', {'data-tipo': 'non-raggiunto', 'data-metro': a.metro}, g);
    const x0 = Math.max(SIN, X(a.metro)), x1 = X(fine !== null ? fine : fineProfilo());
    svg('rect', {x: x0, y: 10, width: Math.max(0, x1 - x0), height: 398, fill: '#d00', 'fill-opacity': 0.12}, e);
    svg('line', {x1: X(a.metro), x2: X(a.metro), y1: 10, y2: 408, stroke: '#d00', 'stroke-width': 2}, e);
    svg('title', {}, e).textContent = 'il testo corrente si ferma al metro ' + a.metro + ': ' + (a.nota || '');
  }
  // Kilometre axis, its ticks thinned so that their labels never touch.
  const l = v.m1 - v.m0, largo = w - SIN - DES;
  const grezzo = l / Math.max(1, Math.floor(largo / 48)), base = Math.pow(10, Math.floor(Math.log10(grezzo)));
  const passo = base * (grezzo / base > 5 ? 10 : grezzo / base > 2 ? 5 : grezzo / base > 1 ? 2 : 1);
  const decimali = passo >= 1000 ? 0 : passo >= 100 ? 1 : passo >= 10 ? 2 : 3;
  // Labels at the ends lean inwards rather than out of the drawing.
  for (let m = Math.max(0, Math.ceil(v.m0 / passo) * passo); m <= v.m1; m += passo) {
    const x = X(m), ancora = x < SIN + 18 ? 'start' : x > w - DES - 18 ? 'end' : 'middle';
    svg('line', {x1: x, x2: x, y1: 410, y2: 416, stroke: '#555'}, profilo);
    svg('text', {x, y: 430, 'font-size': 11, 'text-anchor': ancora, class: 'asse asse-km'}, profilo).textContent =
        'km ' + numero(kmLetto(m) / 1000, decimali);
  }
  svg('line', {id: 'cursore-profilo', x1: 0, x2: 0, y1: 10, y2: 408, stroke: '#f0f', visibility: 'hidden'}, profilo);
}
function metroProfilo(ev) {
  const v = vista.profilo, [w] = dimensioni(profilo), r = profilo.getBoundingClientRect();
  return v.m0 + (ev.clientX - r.left - SIN) / (w - SIN - DES) * (v.m1 - v.m0);
}
function mostra(ev) {
  const m = Math.round(metroProfilo(ev));
  const cur = document.getElementById('cursore-profilo');
  if (m < 0 || m > fineProfilo()) { sugg.hidden = true; if (cur) cur.setAttribute('visibility', 'hidden'); return; }
  const righe = ['metro ' + m + '   km ' + km(m)];
  const q = quota(m), p = valore(elenco(M.pendenza), m), v = valore(elenco(M.velocita), m), a = valore(elenco(M.aderenza), m);
  const c = valore(elenco(M.curve), m);
  if (q !== null) righe.push('quota ' + q.toFixed(1) + ' m');
  if (p !== null) righe.push('pendenza ' + p + ' ‰');
  if (v !== null) righe.push('velocità ' + v + ' km/h');
  if (a !== null) righe.push('aderenza ' + a);
  righe.push(c === null ? 'rettilineo' : 'curva ' + (c > 0 ? 'destra' : 'sinistra') + ', raggio ' + Math.round(1 / Math.abs(c)) + ' m');
  for (const s of elenco(M.stazioni)) if (m >= s.inizio_zona && m <= s.fine_zona) righe.push('stazione ' + s.nome);
  for (const r of elenco(M.rallentamenti)) if (m >= r.metro && m <= r.fine) righe.push('rallentamento ' + r.velocita + ' km/h');
  sugg.textContent = righe.join('\n');
  sugg.hidden = false;
  const r = profilo.getBoundingClientRect();
  sugg.style.left = Math.min(ev.clientX - r.left + 14, r.width - 220) + 'px';
  sugg.style.top = '14px';
  const X = ev.clientX - r.left;
  if (cur) { cur.setAttribute('x1', X); cur.setAttribute('x2', X); cur.setAttribute('visibility', 'visible'); }
  const cm = document.getElementById('cursore-mappa'), xy = punto(m);
  if (cm && xy) { cm.setAttribute('cx', xy[0]); cm.setAttribute('cy', -xy[1]); cm.setAttribute('visibility', 'visible'); }
}

// ---- tables and diagnostics --------------------------------------------------
function tabella(titolo, intestazioni, righe, metroDi) {
  const t = document.getElementById('tabelle');
  html('h2', titolo + ' (' + righe.length + ')', t);
  if (!righe.length) return;
  const tab = html('table', null, html('div', null, t)), th = html('tr', null, html('thead', null, tab)), tb = html('tbody', null, tab);
  tab.parentNode.className = 'tabella';
  for (const i of intestazioni) html('th', i, th).scope = 'col';
  for (const r of righe) {
    const tr = html('tr', null, tb);
    for (const c of r.celle) html('td', c, tr);
    tr.tabIndex = 0;
    tr.addEventListener('click', () => vaiA(r.metro));
    tr.addEventListener('keydown', ev => { if (ev.key === 'Enter') { ev.preventDefault(); vaiA(r.metro); } });
  }
}
// The metre stored, and the one written when the compile moved the item.
function metroScritto(f) { return f.scritto === undefined ? f.metro : f.metro + ' (scritto ' + f.scritto + ')'; }
function disegnaTabelle() {
  document.getElementById('tabelle').textContent = '';
  tabella('Stazioni', ['n.', 'nome', 'tipo (codice)', 'metro', 'km', 'zona', 'fermata', 'orario'],
          elenco(M.stazioni).map(s => ({metro: s.metro, celle: [s.voce, s.nome, tipoStazione(s.tipo), s.metro, km(s.metro),
            s.inizio_zona + ' – ' + s.fine_zona, s.ferma ? 'sì' : 'no', ora(s.orario)]})));
  tabella('Segnali', ['metro', 'km', 'aspetti', 'codice (valore)', 'tempo'],
          elenco(M.segnali).map(s => ({metro: s.metro, celle: [metroScritto(s), km(s.metro), s.aspetti.join(' '), codiceSegnale(s.codice),
            tempoSegnale(s.tempo)]})));
  tabella('Rallentamenti', ['avviso', 'inizio', 'fine', 'km', 'velocità km/h'],
          elenco(M.rallentamenti).map(r => ({metro: r.metro, celle: [r.avviso === null ? '—' : r.avviso, metroScritto(r), r.fine,
            km(r.metro) + ' – ' + km(r.fine), r.velocita]})));
  tabella('Indicatori di velocità massima', ['metro', 'km', 'prima tabella km/h', 'seconda km/h', 'strisce'],
          elenco(M.indicatori).map(b => ({metro: b.metro, celle: [metroScritto(b), km(b.metro), b.sinistra.join(' / '), b.destra.join(' / '), b.strisce]})));
  tabella('Cartelli indicatori', ['metro', 'km', 'testo'],
          elenco(M.cartelli).map(c => ({metro: c.metro, celle: [metroScritto(c), km(c.metro), c.testo]})));
  tabella('Tratti montagna', ['inizio', 'fine', 'tipo'],
          elenco(M.montagne).map(s => ({metro: s.metro, celle: [s.metro, s.fine, s.tipo]})));
  tabella('Progressive chilometriche', ['metro', 'chilometro', 'terzo valore'],
          elenco(M.progressive).map(p => ({metro: p.metro, celle: [p.metro, (p.chilometro / 1000).toFixed(3), p.terzo]})));
  tabella('Punti di cambio codice', ['metro', 'codice'],
          elenco(M.codici).map(c => ({metro: c.metro, celle: [metroScritto(c), c.codice === null ? '—' : c.codice]})));
}
function disegnaDiagnostica() {
  const s = document.getElementById('diagnostica');
  s.textContent = '';
  const d = diagnosi();
  if (!M.diagnostica) { html('p', 'Pagina costruita dai soli file binari: nessuna diagnostica.', s); return; }
  const err = d.filter(x => x.tipo !== 'avviso').length, avv = d.length - err;
  html('h2', 'Diagnostica: ' + err + (err === 1 ? ' errore, ' : ' errori, ') + avv + (avv === 1 ? ' avviso' : ' avvisi'), s);
  const ul = html('ul', null, s);
  if (!d.length) html('li', 'nessun errore, nessun avviso', ul).dataset.tipo = 'ok';
  for (const x of d) {
    const li = html('li', null, ul);
    li.className = x.tipo;
    li.dataset.tipo = x.tipo;
    if (x.codice !== null) li.dataset.codice = x.codice;
    if (x.metro !== null) li.dataset.metro = x.metro;
    li.textContent = (x.file ? x.file + (x.riga ? ':' + x.riga : '') + ': ' : '') + x.testo;
    let pre = null;
    const attiva = () => {
      if (x.sorgente) {
        if (pre) { pre.remove(); pre = null; } else { pre = html('pre', x.riga + ' | ' + x.sorgente); li.appendChild(pre); }
        li.setAttribute('aria-expanded', pre ? 'true' : 'false');
      }
      if (x.metro !== null) vaiA(x.metro);
    };
    li.tabIndex = 0;
    if (x.sorgente) li.setAttribute('aria-expanded', 'false');
    li.addEventListener('click', attiva);
    li.addEventListener('keydown', ev => { if (ev.key === 'Enter' || ev.key === ' ') { ev.preventDefault(); attiva(); } });
  }
}
const LEGENDA = [['stazione', 'tondo', '#24c'], ['segnale', 'tondo', '#d22'], ['cartello', 'tondo', '#84c'],
                 ['indicatori di velocità', 'tondo', '#2a2'], ['progressiva km', 'tondo', '#09c'], ['rallentamento', 'tratto', '#e80'],
                 ['tratto montagna', 'tratto', '#b86'], ['errore', 'anello', '#f00'], ['oltre la fine (uscita)', 'tratteggio', '#999']];
function disegnaLegenda() {
  const ul = document.getElementById('legenda');
  ul.textContent = '';
  const voci = LEGENDA.slice();
  if (arresto()) voci.push(['non raggiunto dal testo corrente', 'tratto', '#e88']);
  for (const [nome, forma, colore] of voci) {
    const li = html('li', null, ul);
    li.dataset.voce = nome;
    const g = svg('svg', {viewBox: '0 0 22 12', 'aria-hidden': 'true'}, li);
    if (forma === 'tondo') svg('circle', {cx: 11, cy: 6, r: 4.5, fill: colore, stroke: '#000', 'stroke-width': 1}, g);
    else if (forma === 'anello') svg('circle', {cx: 11, cy: 6, r: 4.5, fill: 'none', stroke: colore, 'stroke-width': 2}, g);
    else svg('path', {d: 'M1,6H21', stroke: colore, 'stroke-width': forma === 'tratto' ? 5 : 2,
                      'stroke-dasharray': forma === 'tratteggio' ? '4 3' : 'none'}, g);
    html('span', nome, li);
  }
}
// In the live view: which drawing is shown, where the current texts stop,
// and which binary files are on the disk.
function disegnaVivo() {
  const s = document.getElementById('vivo'), v = M.dal_vivo;
  s.textContent = '';
  s.hidden = !v;
  if (!v) return;
  const a = v.arresto;
  if (v.disegno === 'ultimo_buono')
    html('p', 'Il disegno è quello dell\'ultima compilazione senza errori, delle ' + v.disegno_alle +
         ': i testi salvati ora hanno errori.', s).dataset.tipo = 'tenuto';
  if (a) {
    const p = html('p', 'Il testo corrente si ferma al metro ' + a.metro + ' (km ' + numero(kmLetto(a.metro) / 1000, 3) + ')' +
                   (a.file ? ', ' + a.file + (a.riga ? ':' + a.riga : '') : '') + ': ' + (a.nota || ''), s);
    p.dataset.tipo = 'arresto';
    p.dataset.metro = a.metro;
  }
  const f = v.file_binari;
  const nomi = elenco(f.nomi).join(', ');
  html('p', f.correnti ? 'File binari aggiornati alle ' + f.alle + ': ' + nomi + '.' :
            f.alle ? 'File binari non riscritti: restano quelli delle ' + f.alle + ' (' + nomi + '), dai testi senza errori di allora.' :
                     'File binari non scritti: i testi non sono ancora stati compilati senza errori.', s).dataset.tipo =
      f.correnti ? 'file-correnti' : 'file-vecchi';
}
function disegna() {
  document.title = 'binario view: ' + (M.linea || '') + ' ' + (M.treno || '');
  document.getElementById('titolo').textContent = (M.linea || '') + ' · treno ' + (M.treno || '');
  const n = elenco(M.stazioni).length;
  document.getElementById('sommario').textContent = 'linea di ' + (M.lunghezza || 0) + ' m, ' + n + ' stazioni, ' +
      elenco(M.segnali).length + ' segnali, ' + elenco(M.rallentamenti).length + ' rallentamenti; dai ' +
      (M.origine === 'binari' ? 'file binari' : 'testi di descrizione') +
      (M.tracciato ? '; tracciato semplificato entro ' + M.tracciato.tolleranza + ' m' : '');
  disegnaVivo();
  disegnaDiagnostica();
  disegnaLegenda();
  disegnaMappa();
  disegnaProfilo();
  disegnaTabelle();
  document.body.dataset.disegnato = (+document.body.dataset.disegnato || 0) + 1;
}

// ---- pan and zoom ------------------------------------------------------------
function zoomMappa(f, px, py) {
  const v = vista.mappa, [w, h] = dimensioni(mappa);
  const mx = v.cx + (px - w / 2) * v.mpp, my = v.cy - (py - h / 2) * v.mpp;
  v.mpp *= f;
  v.adattata = false;
  v.cx = mx - (px - w / 2) * v.mpp; v.cy = my + (py - h / 2) * v.mpp;
  applicaVista();
}
mappa.addEventListener('wheel', ev => {
  ev.preventDefault();
  const r = mappa.getBoundingClientRect();
  zoomMappa(ev.deltaY > 0 ? 1.25 : 0.8, ev.clientX - r.left, ev.clientY - r.top);
}, {passive: false});
let trascina = null;
mappa.addEventListener('pointerdown', ev => { trascina = [ev.clientX, ev.clientY]; mappa.setPointerCapture(ev.pointerId); });
mappa.addEventListener('pointermove', ev => {
  if (!trascina) return;
  vista.mappa.adattata = false;
  vista.mappa.cx -= (ev.clientX - trascina[0]) * vista.mappa.mpp;
  vista.mappa.cy += (ev.clientY - trascina[1]) * vista.mappa.mpp;
  trascina = [ev.clientX, ev.clientY];
  applicaVista();
});
mappa.addEventListener('pointerup', () => { trascina = null; });
document.getElementById('piu').onclick = () => { const [w, h] = dimensioni(mappa); zoomMappa(0.5, w / 2, h / 2); };
document.getElementById('meno').onclick = () => { const [w, h] = dimensioni(mappa); zoomMappa(2, w / 2, h / 2); };
document.getElementById('tutto').onclick = () => { adatta(); applicaVista(); };
document.getElementById('p-tutto').onclick = () => { vista.profilo = {m0: 0, m1: fineProfilo()}; disegnaProfilo(); };
profilo.addEventListener('wheel', ev => {
  ev.preventDefault();
  const v = vista.profilo, m = metroProfilo(ev), f = ev.deltaY > 0 ? 1.25 : 0.8;
  const l = Math.max(100, (v.m1 - v.m0) * f);
  const t = (m - v.m0) / (v.m1 - v.m0);
  v.m0 = m - t * l; v.m1 = v.m0 + l;
  disegnaProfilo();
  mostra(ev);
}, {passive: false});
let trascinaP = null;
profilo.addEventListener('pointerdown', ev => { trascinaP = ev.clientX; profilo.setPointerCapture(ev.pointerId); });
profilo.addEventListener('pointermove', ev => {
  if (trascinaP !== null) {
    const v = vista.profilo, [w] = dimensioni(profilo), d = (ev.clientX - trascinaP) / (w - SIN - DES) * (v.m1 - v.m0);
    v.m0 -= d; v.m1 -= d; trascinaP = ev.clientX;
    disegnaProfilo();
  }
  mostra(ev);
});
profilo.addEventListener('pointerup', () => { trascinaP = null; });
profilo.addEventListener('pointerleave', () => { sugg.hidden = true; });
// A map nobody has moved yet stays fitted to the line, as after turning a phone.
window.addEventListener('resize', () => { if (vista.mappa && vista.mappa.adattata) adatta(); applicaVista(); disegnaProfilo(); });

disegna();
if (DAL_VIVO) {
  const stato = document.getElementById('stato-vivo');
  stato.textContent = 'in ascolto';
  const eventi = new EventSource('/eventi');
  eventi.addEventListener('compilato', () => {
    fetch('/vista.json', {cache: 'no-store'}).then(r => r.json()).then(m => {
      M = m;
      disegna();
      const d = new Date(), n = x => String(x).padStart(2, '0');
      stato.textContent = 'aggiornato alle ' + n(d.getHours()) + ':' + n(d.getMinutes()) + ':' + n(d.getSeconds());
    }).catch(e => { stato.textContent = 'aggiornamento fallito: ' + e; });
  });
  eventi.onerror = () => { stato.textContent = 'server non raggiungibile: riprovo'; };
}
