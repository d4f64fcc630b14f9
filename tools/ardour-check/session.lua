-- Drives Ardour 7 headless (ardour7-lua, Dummy backend) for
-- tools/test-ardour.sh. One step per process, chosen by GRISH_STEP, with
-- at most one export, after any save:
--   record       a new session with one stereo track and a region recorded
--                from the (silent) Dummy inputs, which the caller then
--                overwrites with its test signal: Ardour 7.3's Lua cannot
--                import a file
--   insert       the plug-in on the track, its parameters and presets
--                listed, the drifting modules off; saved, exported
--   preset-full  a factory preset loaded, exported
--   preset       the same preset with NOISE and DIGITAL off and a few edits
--                (HQ on among them); saved, exported
--   reloaded     the session saved by "preset" as it loads, exported
--   edited       the preset loaded and a host edit made at once, before the
--                plug-in has told Ardour that the preset moved its values
--   user-preset  from the plain settings a few edits, saved as a preset of
--                Ardour's own, the Default preset, then that preset loaded
--                again, exported
--   ramp, host-bypass, deactivated, switch-*
--                from the plain settings: an automation ramp, the host's
--                bypass, deactivation, a bypass switched on partway
-- With GRISH_FORMAT=none the track has no plug-in: "insert" and
-- "deactivated" then export the track as it is (to tell Ardour's own
-- crashes from ours).
-- Lines for the caller start with an upper-case word (PARAM, PRESET, VALUE,
-- EXPORT, INFO, ERROR); anything else is Ardour talking.
-- Values are in the host's units: VST3 parameters normalised 0..1, LV2
-- properties in the plug-in's own units.
local env = os.getenv
local step = assert(env("GRISH_STEP"), "GRISH_STEP")
local session_dir = assert(env("GRISH_SESSION_DIR"), "GRISH_SESSION_DIR")
local session_name = env("GRISH_SESSION_NAME") or "grish"
local rate = tonumber(env("GRISH_RATE") or "48000")
local block = tonumber(env("GRISH_BLOCK") or "512")
local frames = tonumber(env("GRISH_FRAMES") or "0")
local out_dir = env("GRISH_OUT") or "/tmp"
local format = env("GRISH_FORMAT") or "VST3"
local plugin_id = env("GRISH_PLUGIN") or "Tolvane Grish"
local preset_name = env("GRISH_PRESET") or "Telephone"
local export_preset = env("GRISH_EXPORT_PRESET")
local track_name = "Grish"

local function say(...)
	print(table.concat({ ... }, "\t"))
end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no Dummy backend")
backend:set_device_name("Silence")
backend:set_sample_rate(rate)
backend:set_buffer_size(block)

local function wait_until(test, seconds)
	for _ = 1, seconds * 100 do
		if test() then
			return true
		end
		ARDOUR.LuaAPI.usleep(10000)
	end
	return false
end

local function export(name, first, last)
	local ex = Session:simple_export()
	ex:set_name(name)
	ex:set_folder(out_dir)
	ex:set_range(first or 0, last or frames)
	local ok = ex:set_preset(export_preset) and ex:run_export()
	ex = nil
	collectgarbage()
	say("EXPORT", name, ok and "ok" or "failed")
	return ok
end

-- Every reference into the session goes before it is closed: Ardour 7.3
-- can abort in its export teardown while Lua still holds one.
local function finish(save)
	if save then
		Session:save_state("", false, false, false, false, false)
	end
	collectgarbage()
	collectgarbage()
	close_session()
end

if step == "record" then
	assert(create_session(session_dir, session_name, rate), "cannot create the session")
	local tracks = Session:new_audio_track(2, 2, nil, 1, track_name, ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true, false)
	local track = tracks:front()
	tracks = nil
	-- Each request takes effect in a later process cycle: on a busy machine
	-- a roll requested at once may start before the track is armed.
	track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
	wait_until(function() return track:rec_enable_control():get_value() == 1 end, 10)
	Session:maybe_enable_record(false)
	Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
	if not wait_until(function() return Session:actively_recording() end, 10) then
		say("ERROR", "not recording")
	end
	-- A little more than asked for; the caller trims the files to the region.
	local rolled = wait_until(function() return Session:transport_sample() > frames + block * 8 end, 120)
	Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
	wait_until(function() return not Session:transport_rolling() end, 10)
	track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
	Session:disable_record(false, false)
	if not rolled then
		say("ERROR", "the transport did not roll")
	end
	for region in track:playlist():region_list():iter() do
		local audio = region:to_audioregion()
		say("REGION", region:position():samples(), region:start():samples(), region:length():samples())
		for c = 0, audio:n_channels() - 1 do
			say("SOURCE", audio:source(c):to_filesource():path())
		end
		audio = nil
	end
	track = nil
	finish(true)
	return
end

assert(load_session(session_dir, session_name), "cannot load the session")
local track = Session:route_by_name(track_name)
assert(not track:isnil(), "no track " .. track_name)

local plugin_type = format == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3

local function the_insert()
	local proc = track:nth_plugin(0)
	assert(not proc:isnil(), "no plug-in on the track")
	return proc
end

-- Without a plug-in: the track as it is, exported (Ardour's own behaviour).
if format == "none" then
	export(step)
	track = nil
	finish(step == "insert")
	return
end

-- Inserted once: a second try of this step finds it saved.
if step == "insert" and track:nth_plugin(0):isnil() then
	local proc = ARDOUR.LuaAPI.new_plugin(Session, plugin_id, plugin_type, "")
	if proc:isnil() then
		say("ERROR", "Ardour does not know " .. format .. " " .. plugin_id .. " (not scanned, or not on its path)")
		track = nil
		finish(false)
		return
	end
	track:add_processor_by_index(proc, 0, nil, true)
	proc = nil
end

-- The plug-in's parameters as Ardour shows them: control ports (kind
-- "port", by port number) and, for LV2, the properties the plug-in
-- publishes (patch:writable), which Ardour lists among its automatable
-- parameters (kind "property").
local function controls()
	local insert = the_insert()
	local plugin = insert:to_insert():plugin(0)
	local auto = insert:to_automatable()
	local list = {}
	-- Ports are walked by number, and ranges and values come from the
	-- controls: Lua calls that fill an argument by reference
	-- (Plugin:nth_parameter, get_parameter_descriptor,
	-- LuaAPI.get_processor_param) made Ardour 7.3 crash far more often in
	-- a later export (a double free).
	for port = 0, plugin:parameter_count() - 1 do
		if plugin:parameter_is_control(port) and plugin:parameter_is_input(port) then
			local param = Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, port)
			local ac = auto:automation_control(param, false)
			if not ac:isnil() then
				list[#list + 1] = { kind = "port", which = port, label = plugin:parameter_label(port),
					lower = ac:lower(), upper = ac:upper(), param = param }
			end
			ac = nil
		end
	end
	for param in auto:all_automatable_params():iter() do
		if param:type() ~= ARDOUR.AutomationType.PluginAutomation then
			local ac = auto:automation_control(param, false)
			if not ac:isnil() then
				list[#list + 1] = { kind = "property", which = param:id(), label = ac:desc().label,
					lower = ac:lower(), upper = ac:upper(), param = param }
			end
			ac = nil
		end
	end
	insert, plugin, auto = nil, nil, nil
	return list
end

-- The nth control of that label (0: the last one).
local function find_control(label, nth)
	local seen, last = 0, nil
	for _, c in ipairs(controls()) do
		if c.label == label then
			seen = seen + 1
			last = c
			if seen == (nth or 1) then
				return c
			end
		end
	end
	return nth == 0 and last or nil
end

-- The control itself is looked up each time rather than kept.
local function control_of(c)
	return the_insert():to_automatable():automation_control(c.param, false)
end

local function value_of(c)
	return control_of(c):get_value()
end

local function print_values(tag)
	for _, c in ipairs(controls()) do
		say(tag, c.kind, c.which, c.label, string.format("%.6f", value_of(c)))
	end
end

local function set_control(c, value)
	if value == nil or value < c.lower or value > c.upper then
		return false
	end
	control_of(c):set_value(value, PBD.GroupControlDisposition.NoGroup)
	return true
end

local function set_by_label(label, value)
	local c = find_control(label)
	if not c then
		say("ERROR", "no parameter " .. label)
		return false
	end
	local ok = set_control(c, value)
	if not ok then
		say("ERROR", "cannot set " .. label .. " to " .. value)
	end
	return ok
end

-- Settings given as "Label=value;Label=value" (values in the host's units).
local function apply(settings)
	for pair in string.gmatch(settings or "", "[^;]+") do
		local label, value = string.match(pair, "^(.-)=(.*)$")
		set_by_label(label, tonumber(value))
	end
end


-- An automation line on a control, played back: points as { sample, value }.
local function automate(c, points)
	local ac = control_of(c)
	local cl = ac:alist():list()
	cl:clear_list()
	-- ControlList:add drops a point that repeats the value before it (the
	-- "off" held up to a switch); editor_add keeps it.
	for _, p in ipairs(points) do
		cl:editor_add(Temporal.timepos_t(p[1]), p[2], false)
	end
	ac:set_automation_state(ARDOUR.AutoState.Play)
	ac, cl = nil, nil
end

local function settle()
	-- Parameter changes reach the plug-in in the next process cycles.
	ARDOUR.LuaAPI.usleep(200000)
end

-- Loads a preset by name (a factory one, or one Ardour saved itself) and,
-- unless told not to, waits for the plug-in to take it.
local function load_preset(name, at_once)
	local plugin = the_insert():to_insert():plugin(0)
	local preset = plugin:preset_by_label(name)
	local ok = preset ~= nil and preset.valid and plugin:load_preset(preset)
	plugin, preset = nil, nil
	if not ok then
		say("ERROR", "cannot load the preset " .. name)
	end
	if not at_once then
		settle()
	end
	return ok
end

-- Where every step after the first starts: the drifting modules off.
local function plain()
	if not load_preset("Default") then
		return false
	end
	apply(env("GRISH_PLAIN"))
	settle()
	return true
end

-- One export per process: a second one in the same process is where
-- Ardour 7.3 most often aborts.
if step == "insert" then
	local plugin = the_insert():to_insert():plugin(0)
	say("INFO", "loaded", plugin:name(), plugin:unique_id())
	for _, c in ipairs(controls()) do
		say("PARAM", c.kind, c.which, c.label, c.lower, c.upper, string.format("%.6f", value_of(c)))
	end
	-- Each factory preset by name. (Ardour lists an LV2 plug-in's presets
	-- without loading it, a VST3's only from a loaded instance.)
	for name in string.gmatch(env("GRISH_PRESETS") or "", "[^;]+") do
		local preset = plugin:preset_by_label(name)
		if preset and preset.valid then
			say("PRESET", name)
		end
		preset = nil
	end
	plugin = nil
	apply(env("GRISH_PLAIN"))
	settle()
	Session:save_state("", false, false, false, false, false)
	export("plain")
elseif step == "preset-full" then
	load_preset(preset_name)
	print_values("VALUE-PRESET")
	export(step)
elseif step == "preset" then
	-- The preset without the modules whose sound depends on when the
	-- plug-in started (noise, the sample-and-hold phase), with a few edits
	-- of the user's, saved.
	load_preset(preset_name)
	apply(env("GRISH_PRESET_PLAIN"))
	apply(env("GRISH_PRESET_EDITS"))
	settle()
	print_values("VALUE-SAVED")
	-- The latency the plug-in reports (HQ's), as Ardour holds it.
	local latency = "unknown"
	for _, get in ipairs({ function() return the_insert():signal_latency() end,
		function() return the_insert():effective_latency() end,
		function() return the_insert():to_insert():plugin(0):signal_latency() end }) do
		local known, value = pcall(get)
		if known then
			latency = tostring(value)
			break
		end
	end
	say("LATENCY", latency)
	Session:save_state("", false, false, false, false, false)
	export(step)
elseif step == "edited" then
	-- An edit the moment the preset has loaded: it must stay. (From the
	-- Default preset: picking the current program again reloads nothing.)
	plain()
	load_preset(preset_name, true)
	apply(env("GRISH_PRESET_PLAIN"))
	apply(env("GRISH_EDIT_AFTER_PRESET"))
	settle()
	print_values("VALUE-EDITED")
	export(step)
elseif step == "user-preset" then
	-- A preset of Ardour's own: saved from edited settings, then loaded
	-- again over the Default preset.
	plain()
	apply(env("GRISH_USER_EDITS"))
	settle()
	local plugin = the_insert():to_insert():plugin(0)
	local record = plugin:save_preset("Grish check")
	plugin = nil
	if record == nil or not record.valid then
		say("ERROR", "Ardour cannot save a preset")
	end
	record = nil
	load_preset("Default")
	if load_preset("Grish check") then
		print_values("VALUE-USER")
		export(step)
	end
elseif step == "reloaded" then
	print_values("VALUE-RELOADED")
	export(step)
elseif step == "ramp" then
	-- A ramp on one parameter, held before and after.
	plain()
	local ramp = find_control(env("GRISH_RAMP_LABEL") or "Distort Amount")
	local r0, r1 = tonumber(env("GRISH_RAMP_START")), tonumber(env("GRISH_RAMP_END"))
	local v0, v1 = tonumber(env("GRISH_RAMP_FROM")), tonumber(env("GRISH_RAMP_TO"))
	automate(ramp, { { 0, v0 }, { r0, v0 }, { r1, v1 }, { frames, v1 } })
	ramp = nil
	export(step)
elseif step == "host-bypass" then
	-- Ardour's enable switch: the plug-in's designated bypass where it
	-- has one, else deactivation.
	plain()
	local insert = the_insert():to_insert()
	insert:enable(false)
	insert = nil
	settle()
	export(step)
elseif step == "deactivated" then
	plain()
	the_insert():deactivate()
	settle()
	export(step)
elseif string.match(step, "^switch") then
	-- The bypass switched on partway by automation. GRISH_SWITCH is
	-- "Label#nth:off:on": the nth control of that label (0: the last).
	plain()
	local at = tonumber(env("GRISH_SWITCH_AT"))
	local label, nth, off, on = string.match(env("GRISH_SWITCH") or "", "^(.-)#(%d+):(.-):(.-)$")
	local switch = label and find_control(label, tonumber(nth))
	-- "off" is held to 64 samples before the switch: Ardour 7.3 treats an
	-- LV2 property as continuous, and a line straight from the first point
	-- would cross halfway long before.
	if switch then
		set_control(switch, tonumber(off))
		automate(switch, { { 0, tonumber(off) }, { at - 64, tonumber(off) }, { at, tonumber(on) }, { frames, tonumber(on) } })
		export(step)
	else
		say("ERROR", "no control " .. tostring(label) .. " #" .. tostring(nth) .. " to switch the bypass with")
	end
	switch = nil
else
	say("ERROR", "unknown step " .. step)
end
track = nil
finish(false)
