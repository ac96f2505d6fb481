-- The second session: the first one reopened; prints the Drive it plays.
dofile (os.getenv ("VELLORAN_LUA_DIR") .. "/common.lua")

local s = load_session (session_dir, "velloran")
assert (s, "the session loads")
local proc = velloran_on (s:get_remote_nth_route (0))
-- Blocks run, and with them whatever the plug-in still has to tell Ardour.
ARDOUR.LuaAPI.usleep (500000)
print (string.format ("drive after reopening: %.3f", drive_of (proc)))
close_session ()
