-- Inserts the LV2 on a track of a new session in Ardour's headless Lua host
-- (dummy backend) and prints the latency Ardour reads, at once and once the
-- engine has run. Arguments: the session folder.
local folder = arg[1]
AudioEngine:set_backend ("None (Dummy)", "", "")
if AudioEngine:start (false) ~= 0 then
    print ("FAILED engine did not start")
    os.exit (1)
end

local session = create_session (folder, "latency", 48000)
local track = session:new_audio_track (2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (session, "https://kelvarnaudio.com/plugins/velloran", ARDOUR.PluginType.LV2, "")
if plugin:isnil () then
    print ("FAILED the plug-in is not found")
    os.exit (1)
end

track:add_processor_by_index (plugin, 0, nil, true)
print ("latency on insertion " .. plugin:signal_latency ())
ARDOUR.LuaAPI.usleep (500000)
print ("latency once running " .. plugin:signal_latency ())
close_session ()
