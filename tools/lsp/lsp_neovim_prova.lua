-- Driven by lsp_neovim_e2e_test.cc, after the recipe of tools/README.md ran
-- as the user's init.lua: opens a description text in headless Neovim,
-- writes what the client received to BINARIO_LSP_OUT, applies the first
-- quick fix and writes what is left once the server has answered the change.
-- With BINARIO_LSP_MODO=assente, binario is not on PATH: only the messages
-- the recipe gives are written.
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
table.insert(righe, 'omnifunc ' .. vim.bo[buf].omnifunc)

if not vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20) then
  fine('nessuna diagnostica')
  return
end
local d = vim.diagnostic.get(buf)[1]
table.insert(righe, string.format('diagnostica %d %d %d %d %s', d.lnum, d.col, d.end_col, d.severity, d.message))

local client = vim.lsp.get_active_clients()[1]
-- Completion as the client's own capabilities ask for it: no snippet.
local voci = client.request_sync('textDocument/completion', {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  position = { line = d.lnum, character = 0 },
}, 5000, buf)
for _, v in ipairs((voci and voci.result) or {}) do
  if v.label == 'segnale' then table.insert(righe, 'completamento ' .. (v.insertText or v.label)) end
end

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
fine('fatto')
