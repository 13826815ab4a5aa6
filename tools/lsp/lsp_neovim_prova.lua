-- Driven by lsp_neovim_e2e_test.cc, after the recipe of tools/README.md ran
-- as the user's init.lua: opens a description text in headless Neovim,
-- writes what the client received to BINARIO_LSP_OUT, applies the first
-- quick fix and writes what is left once the server has answered the change,
-- then what hover's window and completion through omnifunc give the author.
-- With BINARIO_LSP_MODO=assente, binario is not on PATH: only the messages
-- the recipe gives are written. With BINARIO_LSP_MODO=accenti, the text is
-- Windows-1252 with accented letters: its encoding and the first
-- diagnostic's columns, as Neovim places them in its UTF-8 buffer.
local file = os.getenv('BINARIO_LSP_FILE')
local out = os.getenv('BINARIO_LSP_OUT')
local righe = {}

local function fine(motivo)
  table.insert(righe, motivo)
  vim.fn.writefile(righe, out)
  vim.cmd('qall!')
end

-- A server that never answers must not hang the test.
vim.defer_fn(function() fine('scaduto') end, 20000)

if os.getenv('BINARIO_LSP_MODO') == 'assente' then
  vim.notify = function(msg) table.insert(righe, 'avviso ' .. msg) end
  local ok, err = pcall(vim.cmd, 'edit ' .. vim.fn.fnameescape(file))
  if not ok then table.insert(righe, 'errore ' .. tostring(err)) end
  fine('fatto')
  return
end

vim.cmd('edit ' .. vim.fn.fnameescape(file))
local buf = vim.api.nvim_get_current_buf()
if os.getenv('BINARIO_LSP_MODO') == 'accenti' then table.insert(righe, 'codifica ' .. vim.bo[buf].fileencoding) end
table.insert(righe, 'omnifunc ' .. vim.bo[buf].omnifunc)

if not vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20) then
  fine('nessuna diagnostica')
  return
end
local d = vim.diagnostic.get(buf)[1]
table.insert(righe, string.format('diagnostica %d %d %d %d %s', d.lnum, d.col, d.end_col, d.severity, d.message))
if os.getenv('BINARIO_LSP_MODO') == 'accenti' then
  fine('fatto')
  return
end

local client = vim.lsp.get_active_clients()[1]

local risposta = client.request_sync('textDocument/codeAction', {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  range = { start = { line = d.lnum, character = d.col }, ['end'] = { line = d.lnum, character = d.end_col } },
  context = { diagnostics = {} },
}, 5000, buf)
if not risposta or not risposta.result or #risposta.result == 0 then
  fine('nessuna correzione')
  return
end
vim.lsp.util.apply_workspace_edit(risposta.result[1].edit, client.offset_encoding or 'utf-16')
table.insert(righe, 'riga ' .. vim.api.nvim_buf_get_lines(buf, d.lnum, d.lnum + 1, true)[1])

vim.wait(10000, function() return #vim.diagnostic.get(buf) == 0 end, 20)
table.insert(righe, 'rimaste ' .. #vim.diagnostic.get(buf))

-- Formatting through the client's own call: the first signal's blanks move,
-- its values do not.
vim.lsp.buf.formatting_sync(nil, 5000)
table.insert(righe, 'formattata ' .. vim.api.nvim_buf_get_lines(buf, d.lnum, d.lnum + 1, true)[1])

-- Hover on the key, as the window Neovim opens shows it.
vim.api.nvim_win_set_cursor(0, { d.lnum + 1, 0 })
vim.lsp.buf.hover()
local finestra
vim.wait(5000, function()
  for _, w in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(w).relative ~= '' then finestra = w end
  end
  return finestra ~= nil
end, 20)
if finestra then
  for _, l in ipairs(vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(finestra), 0, -1, false)) do
    table.insert(righe, 'hover ' .. l)
  end
  vim.api.nvim_win_close(finestra, true)
end

-- Completion as the author asks for it, Ctrl-X Ctrl-O on a new line: the
-- menu's words, then the line with the first, which the menu puts in. The
-- server answers while Insert mode waits, so a timer looks for the menu and
-- leaves (Ctrl-Y without a menu on screen would copy the line above).
vim.api.nvim_buf_set_lines(buf, d.lnum + 1, d.lnum + 1, true, { '' })
vim.api.nvim_win_set_cursor(0, { d.lnum + 2, 0 })
local attese = 0
local function guarda()
  local voci = vim.fn.complete_info({ 'items' }).items
  attese = attese + 1
  if #voci == 0 and attese < 250 then
    vim.defer_fn(guarda, 20)
    return
  end
  for _, v in ipairs(voci) do table.insert(righe, 'menu ' .. v.word) end
  vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes('<Esc>', true, false, true), 'n', false)
end
vim.defer_fn(guarda, 20)
vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes('isegn<C-x><C-o>', true, false, true), 'x!', false)
table.insert(righe, 'completata [' .. vim.api.nvim_buf_get_lines(buf, d.lnum + 1, d.lnum + 2, true)[1] .. ']')
fine('fatto')
