-- The first session: Velloran on a track, "KT88" picked from Ardour's preset
-- menu (the plug-in's program), then Drive set with Ardour's own control, saved.
dofile (os.getenv ("VELLORAN_LUA_DIR") .. "/common.lua")

local s = create_session (session_dir, "velloran", 48000)
assert (s, "the session is created")
local tracks = s:new_audio_track (2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local plugin = ARDOUR.LuaAPI.new_plugin (s, "Velloran", ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "Ardour finds the Velloran VST3")
tracks:front ():add_processor_by_index (plugin, 0, nil, true)
local proc, velloran = velloran_on (tracks:front ())

local kt88 = velloran:preset_by_label ("KT88 - Push-Pull Tetrode")
assert (kt88 and kt88.valid, "the preset menu lists KT88")
assert (velloran:load_preset (kt88), "KT88 loads")
local ok = wait_for (function () return math.abs (drive_of (proc) - 0.42) < 1e-4 end)
print (string.format ("drive after KT88: %.3f", drive_of (proc)))
assert (ok, "Ardour shows KT88's Drive")

ARDOUR.LuaAPI.set_processor_param (proc, drive, 0.6)
ok = wait_for (function () return math.abs (drive_of (proc) - 0.6) < 1e-4 end)
print (string.format ("drive set: %.3f", drive_of (proc)))
assert (ok, "Ardour's control sets Drive")
ARDOUR.LuaAPI.usleep (200000)

s:save_state ("")
close_session ()
