-- What both sessions share: a running engine without sound hardware, and the
-- Velloran instance on the session's only track.
ARDOUR.config ():set_hide_dummy_backend (false)
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (AudioEngine:start (false) == 0, "the dummy engine starts")

session_dir = os.getenv ("VELLORAN_SESSION_DIR")
drive = 0 -- the first parameter

function velloran_on (route)
  local proc = route:nth_plugin (0)
  assert (not proc:isnil (), "Velloran is on the track")
  return proc, proc:to_insert ():plugin (0)
end

function drive_of (proc)
  local value = ARDOUR.LuaAPI.get_processor_param (proc, drive, true)
  return value
end

-- Lets the engine run blocks until the condition holds (at most two seconds).
function wait_for (condition)
  for _ = 1, 40 do
    if condition () then return true end
    ARDOUR.LuaAPI.usleep (50000)
  end
  return condition ()
end
