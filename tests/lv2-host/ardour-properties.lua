-- Inserts the LV2 in a headless Ardour session (ardour7-lua) and checks what
-- Ardour makes of it: its class, and the 13 parameters as plug-in properties
-- (automation type 8) under their URIs, the five switches as toggles, when
-- inserted and again when the saved session is reopened. Run with
-- LV2_PATH holding the bundle's folder and VELLORAN_SESSIONS a folder for the
-- session. Prints "Ardour check passed" when every check holds.

local uri = "https://kelvarnaudio.com/plugins/velloran"
local ids = { "drive", "h2", "h3", "h4", "h5", "mix", "outputGain", "warmth",
              "tubeEq", "autoGain", "oversample4x", "power", "antiImd" }
local switches = { tubeEq = true, autoGain = true, oversample4x = true, power = true, antiImd = true }
local pluginPropertyAutomation = 8

local failures = 0
local function expect (condition, what)
    if not condition then
        failures = failures + 1
        print ("FAILED: " .. what)
    end
end

AudioEngine:set_backend ("None (Dummy)", "", "")
local session = create_session (os.getenv ("VELLORAN_SESSIONS") .. "/ardour-" .. os.time () .. "-" .. math.random (1000000), "check", 48000)
assert (session, "no session")

local info = ARDOUR.LuaAPI.new_plugin_info (uri, ARDOUR.PluginType.LV2)
expect (not info:isnil () and info.category == "Distortion Plugin", "Ardour files it under \"Distortion Plugin\", not \"" .. tostring (info.category) .. "\"")

local track = session:new_audio_track (2, 2, nil, 1, "Velloran", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (session, uri, ARDOUR.PluginType.LV2, "")
assert (not plugin:isnil (), "Ardour does not load " .. uri)
track:add_processor_by_index (plugin, 0, nil, true)

-- The plug-in's properties as Ardour's controls, in Ardour's order.
local function propertiesOf (processor)
    local automatable = processor:to_automatable ()
    local controls = {}
    for parameter in automatable:all_automatable_params ():iter () do
        if parameter:type () == pluginPropertyAutomation then
            table.insert (controls, automatable:automation_control (parameter, false))
        end
    end
    return controls
end

local function checkProperties (properties, when)
    expect (#properties == #ids, when .. ": " .. #ids .. " plug-in properties, not " .. #properties)
    local shown = when .. ", Ardour shows:"
    for index, id in ipairs (ids) do
        local control = properties[index]
        if control then
            local name = "property-" .. uri .. ":" .. id
            expect (control:name () == name, when .. ": property " .. index .. " is " .. name .. ", not " .. control:name ())
            expect (control:desc ().toggled == (switches[id] == true), when .. ": " .. id .. (switches[id] and " is a toggle" or " is no toggle"))
            shown = shown .. string.format (" %s %.3f", id, control:get_value ())
        end
    end
    -- Ardour 7 puts no value the plug-in announces into these controls.
    print (shown)
end

checkProperties (propertiesOf (plugin), "inserted")

-- Saved and reopened, as a user's session.
local folder, name = session:path (), session:name ()
session:save_state ("", false, false, false, false, false)
close_session ()
session = load_session (folder, name)
assert (session, "the session does not reopen")
local reopened = session:route_by_name ("Velloran"):nth_plugin (0)
assert (not reopened:isnil (), "the reopened session has no Velloran")
checkProperties (propertiesOf (reopened), "reopened")

close_session ()
if failures == 0 then
    print ("Ardour check passed")
end
